/*
 * Runs each test on one desktop session that the whole process shares. SetUp compares the options
 * the test wants with those of the running session and reuses it, replaces it or starts it.
 * TearDown takes a last picture and keeps the logs of a failed test.
 */
#include "desktop_test.h"

namespace desktop {

Session& Desktop() {
    static Session session;
    return session;
}

bool& DesktopTest::DisplayHeld() {
    static bool held = false;
    return held;
}

Session& DesktopTest::Desktop() { return desktop::Desktop(); }

void DesktopTest::SetUp() {
    Session& session = Desktop();
    const Options wanted = DesktopOptions();
    // Equal options leave the desktop as it is, so DesktopStarted isn't called again.
    if (session.Running() && session.CurrentOptions() == wanted) return;
    if (session.Running()) {
        // A toolkit that opened the old display can't move to a new one.
        ASSERT_FALSE(DisplayHeld())
            << "this test needs a desktop of its own: run it alone (ctest runs each desktop test in its own process)";
        session.Stop();
    }
    const std::string error = session.Start(wanted);
    ASSERT_TRUE(error.empty()) << "the private desktop did not start: " << error;
    DesktopStarted();
}

void DesktopTest::TearDown() {
    // Without a desktop, Shot would only add a second failure to the one SetUp reported.
    if (!Desktop().Running()) return;
    Shot(HasFailure() ? "failed" : "end");
    if (HasFailure()) Desktop().KeepLogs(TestName());
}

std::string DesktopTest::TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : "unnamed";
}

std::filesystem::path DesktopTest::Shot(const std::string& label) {
    auto path = Desktop().Screenshot(TestName() + "-" + label);
    if (path.empty()) ADD_FAILURE() << "no screenshot could be saved for " << label;
    return path;
}

}  // namespace desktop
