#include "platform/win/error.h"
#include "services/show_file_in_folder.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The file manager itself is asked in the platform's tests, over a bus of
// their own; these cases never reach it.
TEST(ShowFileInFolderTest, CompletionGetsTheOutcomeOfRequestsThatCannotBeShown) {
    std::optional<HRESULT> outcome;
    auto* missing = new ShowFileInFolderRequest{L"/no/such/folder/shot.png", [&](HRESULT r) { outcome = r; }, false};
    ShowFileInFolder(missing);
    EXPECT_EQ(outcome, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));

    outcome.reset();
    ShowFileInFolder(new ShowFileInFolderRequest{L"", [&](HRESULT r) { outcome = r; }, false});
    EXPECT_FALSE(outcome.has_value());  // nothing to show: the request is only freed
    ShowFileInFolder(nullptr);
}

}  // namespace
