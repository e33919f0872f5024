/*
 * Checks that the temporary home redirects the configuration folder while it lives, and that its
 * destruction restores the variable and removes the directory.
 */
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(TempHomeTest, PointsTheUserFoldersAwayAndRestoresThem) {
    const char* before = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, since changing the variable may invalidate the pointer.
    const std::string saved = before ? before : "";
    std::filesystem::path root;
    {
        testing_support::TempHome home;
        root = home.Root();
        EXPECT_EQ(std::getenv("XDG_CONFIG_HOME"), home.ConfigHome().string());
        EXPECT_TRUE(std::filesystem::is_directory(home.RuntimeDir()));
        home.SetVariable("LANG", std::nullopt);
        EXPECT_EQ(std::getenv("LANG"), nullptr);
    }
    const char* after = std::getenv("XDG_CONFIG_HOME");
    EXPECT_EQ(after ? after : "", saved);
    // Tells unset from empty, which the line above treats alike.
    EXPECT_EQ(before == nullptr, after == nullptr);
    EXPECT_FALSE(std::filesystem::exists(root));
}
