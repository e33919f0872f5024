// Files dragged onto one of our windows by another client speaking XDND.

#include "desktop_test.h"

#include "platform/backend/gtk/gtk_drop.h"
#include "platform/win/drag_drop.h"
#include "platform/win/text.h"

#include <gtk/gtk.h>
#include <gdk/gdkx.h>

#include <fstream>

namespace desktop {
namespace {

// Runs whatever the GLib main loop has ready and returns without blocking, since FALSE forbids
// waiting. It is passed to WaitUntil as the work between polls: GTK handles the drag's X messages
// only while this loop turns.
void PumpGtk() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

class GtkDropTest : public DesktopTest {
protected:
    // A failed ASSERT returns from here, so DisplayHeld() is set only after GTK has opened its
    // display.
    void DesktopStarted() override {
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
        DisplayHeld() = true;
    }
};

std::string DragTool() { return std::string(PICTRIX_DESKTOP_TOOLS_DIR) + "/pictrix_test_xdnd_source"; }

TEST_F(GtkDropTest, FilesDroppedByAnotherClientArriveWholeAndTheSourceHearsTheAnswer) {
    const auto folder = OutputDirectory() / ("gtk-drop-" + ProfileName());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Longer than the 260 characters of old Windows paths, and with a space.
    const auto longName = folder / (std::string(300, 'n') + ".png");
    const auto spaced = folder / "with space é.png";
    for (const auto& file : {longName, spaced}) std::ofstream(file) << "x";

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Drop here");
    gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
    gtk_widget_show(window);
    // The window must be known to the desktop before its XID and position are used, and GTK has to
    // be pumped for it to get there.
    ASSERT_TRUE(WaitUntil([&] { return Desktop().FindClientByName("Drop here").has_value(); }, kDefaultDeadline, PumpGtk));
    const XWindow xid = gdk_x11_window_get_xid(gtk_widget_get_window(window));

    // Declared before the bridge, whose callback keeps a reference to it, so it is destroyed after
    // the bridge.
    std::vector<platform::BackendEvent> events;
    platform::GtkDropBridge drops([&](platform::BackendEvent event) { events.push_back(std::move(event)); },
                                  [](GtkWidget* widget, int x, int y) {
                                      // Window pixels, whatever GDK's scale.
                                      const int scale = gtk_widget_get_scale_factor(widget);
                                      // At a scale of 2 the widget point (50, 40) becomes (100,
                                      // 80), so the position checked below is the same under every
                                      // profile.
                                      return POINT{x * scale, y * scale};
                                  });
    drops.SetAccepts(1, window, true);

    struct Case {
        DWORD answer;
        std::string heard;
    };
    // Both answers must produce the same events here; only what the source logs at its end
    // differs.
    for (const Case& c : {Case{DROPEFFECT_COPY, "finished 1 XdndActionCopy"}, Case{DROPEFFECT_NONE, "finished 0"}}) {
        events.clear();
        Display* x = Desktop().X();
        int rootX = 0, rootY = 0;
        ::Window child = 0;
        // The source takes root coordinates, so the point (100, 80) inside the window is
        // translated from wherever the window manager put it.
        XTranslateCoordinates(x, xid, DefaultRootWindow(x), 100, 80, &rootX, &rootY, &child);
        const auto log = folder / "source.log";
        ChildProcess source;
        ASSERT_TRUE(source.Start({DragTool(), std::to_string(xid), std::to_string(rootX), std::to_string(rootY),
                                  longName.string(), spaced.string()},
                                 -1, log.string()));
        // Kept across polls, so each event is answered once. Answers go out while the source still
        // runs, as it waits for them; a DragLeave gets none.
        std::size_t answered = 0;
        ASSERT_TRUE(WaitUntil([&] { return !source.Running(); }, kDefaultDeadline, [&] {
            PumpGtk();
            for (; answered < events.size(); ++answered) {
                const auto& event = events[answered];
                if (event.kind != platform::EventKind::DragLeave) drops.Answer(event.dragId, c.answer);
            }
        }));
        std::ifstream in(log);
        const std::string heard((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(heard.find(c.heard), std::string::npos) << heard;
        // With two or more events, front and back are different ones: the enter, which only
        // announces files, and the drop, which carries their paths in command-line order.
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events.front().kind, platform::EventKind::DragEnter);
        EXPECT_TRUE(events.front().drag->offersFiles);
        EXPECT_FALSE(events.front().drag->complete);
        EXPECT_EQ(events.front().dropEffects & DROPEFFECT_COPY, DROPEFFECT_COPY);
        EXPECT_EQ(events.front().position.x, 100) << "widget coordinates go through the translation, in pixels";
        const auto& dropped = events.back();
        ASSERT_EQ(dropped.kind, platform::EventKind::Drop);
        ASSERT_TRUE(dropped.drag->complete);
        EXPECT_EQ(dropped.drag->files, (std::vector<std::wstring>{platform::Utf8ToWide(longName.string()), platform::Utf8ToWide(spaced.string())}));
    }
    Shot("dropped");
    // Done while the widget still exists, under the id given to SetAccepts.
    drops.Forget(1);
    gtk_widget_destroy(window);
}

}  // namespace
}  // namespace desktop
