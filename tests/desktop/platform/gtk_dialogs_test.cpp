// The layer's common dialogs on the desktop backend: the save dialog the
// program asks for is GTK's file chooser, above the window it was shown
// for, which stays disabled (and keeps getting its messages) until the
// chooser is answered by keystrokes of another client.

#include "desktop_backend_test.h"

#include "platform/win/com_create.h"
#include "platform/win/memory.h"
#include "platform/win/paint.h"
#include "platform/win/shell_file_dialog.h"
#include "platform/win/text.h"
#include "platform/win/timer.h"
#include "platform/win/window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <thread>

namespace desktop {
namespace {

template <typename T>
struct Held {
    T* p = nullptr;
    ~Held() {
        if (p) p->Release();
    }
    void** Out() { return reinterpret_cast<void**>(&p); }
};

constexpr char kTitle[] = "Save the capture";

// The window another client's window is transient for (WM_TRANSIENT_FOR).
std::optional<XWindow> TransientFor(Session& session, XWindow window) {
    ::Window owner = None;
    if (!XGetTransientForHint(session.X(), window, &owner) || owner == None) return std::nullopt;
    return owner;
}

// The window manager's frame of a client: the child of the root holding it.
XWindow FrameOf(Session& session, XWindow window) {
    for (int depth = 0; depth < 8; ++depth) {
        ::Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(session.X(), window, &root, &parent, &children, &count)) return window;
        if (children) XFree(children);
        if (parent == root || parent == None) return window;
        window = parent;
    }
    return window;
}

// Whether `upper` stands above `lower` in the root's stacking.
bool StackedAbove(Session& session, XWindow upper, XWindow lower) {
    const XWindow upperFrame = FrameOf(session, upper), lowerFrame = FrameOf(session, lower);
    ::Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(session.X(), DefaultRootWindow(session.X()), &root, &parent, &children, &count)) return false;
    int upperAt = -1, lowerAt = -1;
    for (unsigned i = 0; i < count; ++i) {  // bottom first
        if (children[i] == upperFrame) upperAt = static_cast<int>(i);
        if (children[i] == lowerFrame) lowerAt = static_cast<int>(i);
    }
    if (children) XFree(children);
    return upperAt > lowerAt && lowerAt >= 0;
}

using GtkDialogsTest = DesktopBackendTest;

std::atomic<int> ownerDisabledTicks{0};
std::atomic<int> ownerTicks{0};

void CountTick(HWND window, UINT, UINT_PTR, DWORD) {
    ++ownerTicks;
    if (!IsWindowEnabled(window)) ++ownerDisabledTicks;
}

TEST_F(GtkDialogsTest, TheSaveDialogIsTheDesktopsChooserAboveItsDisabledOwnerAnsweredByKeys) {
    HWND owner = MakeColourWindow(0x6090C0, RECT{100, 100, 700, 500}, WS_OVERLAPPEDWINDOW, 0, L"Chooser owner");
    ASSERT_NE(owner, nullptr);
    ShowWindow(owner, SW_SHOW);
    UpdateWindow(owner);
    std::optional<XWindow> ownerClient;
    ASSERT_TRUE(PumpUntil([&] { return (ownerClient = Desktop().FindClientByName("Chooser owner")).has_value(); }));
    SetTimer(owner, 1, 20, CountTick);

    const auto folder = OutputDirectory() / ("chooser-" + ProfileName());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto typed = folder / "typed name.png";
    Held<IFileSaveDialog> dialog;
    ASSERT_EQ(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog, dialog.Out()),
              S_OK);
    dialog.p->SetTitle(platform::Utf8ToWide(kTitle).c_str());
    const COMDLG_FILTERSPEC filters[] = {{L"PNG image", L"*.png"}};
    dialog.p->SetFileTypes(1, filters);
    dialog.p->SetFileName(L"capture.png");

    std::atomic<bool> shown{false}, owned{false}, above{false};
    std::thread keys([&] {
        std::optional<XWindow> chooser;
        shown = WaitUntil([&] { return (chooser = Desktop().FindClientByName(kTitle)).has_value(); },
                          std::chrono::seconds(30));
        if (!shown) return;
        owned = TransientFor(Desktop(), *chooser) == ownerClient;
        // Keys go in once the chooser has the focus (GTK gives it to a
        // child of its window).
        WaitUntil([&] {
            int revert = 0;
            ::Window focus = None;
            XGetInputFocus(Desktop().X(), &focus, &revert);
            ::Window root = None, parent = None, *children = nullptr;
            unsigned count = 0;
            if (focus != *chooser && XQueryTree(Desktop().X(), focus, &root, &parent, &children, &count)) {
                if (children) XFree(children);
                focus = parent;
            }
            return focus == *chooser;
        });
        // And has painted, beside its owner.
        WaitUntil([&] {
            int x = 0, y = 0;
            ::Window child = None;
            XTranslateCoordinates(Desktop().X(), *chooser, DefaultRootWindow(Desktop().X()), 20, 40, &x, &y, &child);
            return Desktop().Pixel(x, y).value_or(0) != 0;
        });
        above = StackedAbove(Desktop(), *chooser, *ownerClient);
        Shot("chooser");
        for (const std::string& step : {std::string("xdotool key ctrl+a"),
                                        "xdotool type --delay 20 '" + typed.string() + "'", std::string("xdotool key Return")}) {
            ChildProcess* tool = Desktop().Spawn({"sh", "-c", step});
            if (tool) WaitUntil([&] { return !tool->Running(); });
        }
    });
    const HRESULT answered = dialog.p->Show(owner);
    keys.join();
    KillTimer(owner, 1);
    ASSERT_TRUE(shown) << "no chooser came up";
    ASSERT_EQ(answered, S_OK);
    EXPECT_TRUE(owned) << "the chooser is not transient for its owner";
    EXPECT_TRUE(above) << "the chooser is not above its owner";
    Held<IShellItem> result;
    ASSERT_EQ(dialog.p->GetResult(&result.p), S_OK);
    LPWSTR name = nullptr;
    ASSERT_EQ(result.p->GetDisplayName(SIGDN_FILESYSPATH, &name), S_OK);
    EXPECT_EQ(std::wstring(name), platform::PathToWide(typed));
    CoTaskMemFree(name);
    // The owner's messages went on, with the owner disabled, and it is
    // enabled again.
    EXPECT_GT(ownerTicks.load(), 0);
    EXPECT_EQ(ownerDisabledTicks.load(), ownerTicks.load());
    EXPECT_TRUE(IsWindowEnabled(owner));
}

}  // namespace
}  // namespace desktop
