// The desktop tests' entry: --desktop-profile=NAME (what ctest passes for
// each profile) becomes PICTRIX_DESKTOP_PROFILE before any test runs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    constexpr const char kFlag[] = "--desktop-profile=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) == 0) setenv("PICTRIX_DESKTOP_PROFILE", argv[i] + sizeof kFlag - 1, 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
