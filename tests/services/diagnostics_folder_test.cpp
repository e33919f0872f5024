/*
 * Checks that the storage folder is used once it exists, and a fallback before that.
 */
#include "services/diagnostics_folder.h"

#include "platform/win/text.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(DiagnosticsFolderTest, IsTheLogsFolderWithATrailingSeparator) {
    testing_support::TempHome home;
    const std::wstring fallback = GetDiagnosticsFolder();
    EXPECT_TRUE(fallback.ends_with(L"/UploaderSettings/")) << platform::WideToUtf8(fallback);

    const std::filesystem::path storage = home.DataHome() / "Korvel" / "Korvel.Vimo.2";
    // Created only after the first lookup, because its existence is what changes the answer.
    std::filesystem::create_directories(storage);
    EXPECT_EQ(GetDiagnosticsFolder(), platform::PathToWide(storage) + L"/");
}

}  // namespace
