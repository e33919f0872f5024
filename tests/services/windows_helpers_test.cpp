/*
 * Checks small helpers for text, sessions, windows, DPI resources and time against exact results.
 * What they read from their surroundings is set by the test first, such as the session variable,
 * the last error or the virtual clock. The window tests run on a headless backend that can also
 * put another program's window in front.
 */
#include "platform/win/clock.h"
#include "platform/win/error.h"
#include "platform/win/system_time.h"
#include "services/dpi_resources.h"
#include "services/windows_helpers.h"
#include "platform/win/window.h"
#include "platform/win/window_styles.h"
#include "support/headless_fixture.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(AcceleratorTextTest, ModifiersThenTheKey) {
    struct Case {
        BYTE flags;
        WORD key;
        std::wstring text;
    };
    // Modifiers come out as Ctrl, Alt, Shift in whatever order the flags are combined, each
    // followed by a plus, so key 0 leaves "Ctrl+" with nothing behind it. Function keys count from
    // 112: 123 gives 123 - 111 = 12, hence "F12". Key 255 has no name and is shown in hex.
    const Case cases[] = {
        {FVIRTKEY | FCONTROL | FSHIFT, 'Z', L"Ctrl+Shift+Z"},
        {FVIRTKEY | FSHIFT | FALT | FCONTROL, 'S', L"Ctrl+Alt+Shift+S"},
        {FVIRTKEY | FALT, 8, L"Alt+Back"},
        {FVIRTKEY, 123, L"F12"},
        {FVIRTKEY, 112, L"F1"},
        {FVIRTKEY, 135, L"F24"},
        {FVIRTKEY | FCONTROL, 107, L"Ctrl++"},
        {FVIRTKEY | FCONTROL, 189, L"Ctrl+-"},
        {FVIRTKEY, 255, L"0xff"},
        {FVIRTKEY, '7', L"7"},
        {FVIRTKEY, 46, L"Del"},
        {FVIRTKEY, 220, L"\\"},
        {FVIRTKEY, 223, L"]"},
        {FVIRTKEY | FCONTROL, 0, L"Ctrl+"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatAcceleratorText(ACCEL{c.flags, c.key, 0}), c.text) << c.key;
    }
}

TEST(SessionSuffixTest, AppendsTheSessionId) {
    testing_support::TempHome home;
    home.SetVariable("XDG_SESSION_ID", "1");
    EXPECT_EQ(GetSessionIdSuffix(L""), L"SessionId-1");
    // The variable is read again on each call, so the new id shows at once.
    home.SetVariable("XDG_SESSION_ID", "42");
    EXPECT_EQ(GetSessionIdSuffix(L"PictrixCapture"), L"PictrixCaptureSessionId-42");
}

// Formatting must not disturb the last error, which a caller may still need. For 123456 the lookup
// itself fails with 317, and that code goes into the text while the last error stays
// ERROR_ACCESS_DENIED.
TEST(FormatErrorTest, SystemTextAndCodeAndTheLastErrorKept) {
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(FormatError(ERROR_FILE_NOT_FOUND), L"The system cannot find the file specified. (2)");
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(FormatError(123456), L"Failed to format message 123456 (error 317)");
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// The SID ends in the user id and the session: user 1000 in session 3 gives S-1-5-5-1000-3. A
// handle that is no token fails and leaves the pointer null.
TEST(LogonSidTest, NamesTheUsersSession) {
    testing_support::TempHome home;
    home.SetVariable("XDG_SESSION_ID", "3");
    EXPECT_EQ(GetLogonSidString(), L"S-1-5-5-" + std::to_wstring(::getuid()) + L"-3");
    PSID sid = nullptr;
    EXPECT_FALSE(GetTokenLogonSid(reinterpret_cast<HANDLE>(0x1234), &sid));
    EXPECT_EQ(sid, nullptr);
}

class WindowHelpersTest : public headless::HeadlessTest {};

TEST_F(WindowHelpersTest, ForegroundIsForcedAndAMinimisedWindowRestored) {
    HWND first = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND second = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The window made last is in front, so the first call below asks for what is already so, and
    // that counts as success.
    ASSERT_EQ(GetForegroundWindow(), second);
    EXPECT_TRUE(ForceForegroundWindow(second));
    ShowWindow(first, SW_MINIMIZE);
    Pump();
    ASSERT_TRUE(IsIconic(first));
    EXPECT_TRUE(ForceForegroundWindow(first));
    EXPECT_FALSE(IsIconic(first));
    EXPECT_EQ(GetForegroundWindow(), first);
    // Another program in front gives way too.
    platform::ForeignWindowSpec spec;
    spec.title = L"Browser";
    backend_->ActivateForeign(backend_->AddForeignWindow(spec));
    Pump();
    EXPECT_TRUE(ForceForegroundWindow(second));
    EXPECT_EQ(GetForegroundWindow(), second);
    EXPECT_FALSE(ForceForegroundWindow(reinterpret_cast<HWND>(0x777)));
}

// Start is true only when it begins tracking. Without a window, or during a hover that is already
// tracked, it gives false, and OnMouseLeave ends the hover.
TEST_F(WindowHelpersTest, MouseLeaveIsTrackedOncePerHover) {
    MouseLeaveTracker tracker;
    EXPECT_FALSE(tracker.Start());
    tracker.SetWindow(MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    EXPECT_TRUE(tracker.Start());
    EXPECT_TRUE(tracker.IsTracking());
    EXPECT_FALSE(tracker.Start());
    tracker.OnMouseLeave();
    EXPECT_FALSE(tracker.IsTracking());
    // A failed Start must leave tracking off. Otherwise the tracker would wait for a leave message
    // that cannot come and turn down later calls.
    MouseLeaveTracker stale;
    stale.SetWindow(reinterpret_cast<HWND>(0x777));
    EXPECT_FALSE(stale.Start());
    EXPECT_FALSE(stale.IsTracking());
}

TEST(DpiResourceTest, PicksTheColumnForTheDensity) {
    EXPECT_EQ(DpiResourceTable().size(), 61u);
    struct Case {
        UINT base;
        int dpi;
        UINT id;
    };
    // The column changes at 120, 144 and 192, and one below still belongs to the lower one: 119
    // gives 350, 120 gives 351. The base has to be the first id of a row, so 351 gives 0 although
    // it stands in the row of 350.
    const Case cases[] = {
        {350, 96, 350}, {350, 119, 350}, {350, 120, 351}, {350, 143, 351}, {350, 144, 352},
        {350, 191, 352}, {350, 192, 353}, {610, 192, 613}, {530, 96, 0},   {351, 96, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GetDpiResourceIdForDpi(c.base, c.dpi), c.id) << c.base << " " << c.dpi;
    EXPECT_EQ(GetDpiResourceId(354), 354u);
    EXPECT_EQ(FindDpiResourceRow(586), DpiResourceTable().end());
}

TEST(FileTimeTest, ReadsTheInjectableClock) {
    platform::ScopedVirtualClock clock;
    const std::uint64_t before = GetCurrentFileTime();
    clock.clock.Advance(1500);
    // File time counts in units of 100 ns, so 1500 ms are 1500 * 10000 = 15000000 units. The
    // difference is exact because only Advance moves the virtual clock here.
    EXPECT_EQ(GetCurrentFileTime() - before, 15000000u);
    EXPECT_EQ(platform::FromFileTime(before), clock.clock.WallNow() - std::chrono::milliseconds(1500));
}

}  // namespace
