#pragma once

// The fixture of the desktop tests. The first test of a process starts the
// private desktop with that test's options (ctest runs every desktop test
// in a process of its own, so each gets the desktop it asks for); the
// desktop stays for the rest of the process. Every test leaves a
// screenshot named after it in <build>/test-output/desktop/.

#include "desktop_session.h"

#include <gtest/gtest.h>

namespace desktop {

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The desktop this test wants; the profile's two-monitor layout by default.
    virtual Options DesktopOptions() const { return ProfileOptions(); }
    // Called once per process after the desktop came up (installing the
    // program's backend, for instance).
    virtual void DesktopStarted() {}

    static Session& Desktop();
    // Set once something of the process (the program's backend) holds the
    // display for good: the desktop can't be replaced after that.
    static bool& DisplayHeld();
    // Saves a screenshot named after the test and `label`.
    std::filesystem::path Shot(const std::string& label);
    // The test's name as used in screenshot files.
    static std::string TestName();
};

}  // namespace desktop
