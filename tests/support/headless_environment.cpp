// Every test program that uses the platform layer runs on the headless
// desktop: the layer never makes a backend by itself, so the program
// installs one before its first test.

#include "platform/backend/headless/headless_backend.h"

#include <gtest/gtest.h>

namespace {

class HeadlessEnvironment : public ::testing::Environment {
public:
    void SetUp() override { platform::InstallHeadlessBackend(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

}  // namespace
