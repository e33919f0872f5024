// The editor's tests lean on these doubles; a fault here would hide faults in
// the editor, so their contracts are pinned too.

#include "support/fake_host.h"
#include "support/fake_telemetry.h"
#include "support/fake_text_object.h"
#include "support/fake_timer_provider.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

namespace CairoEditor::Testing {
namespace {

TEST(RecordingHostTest, RecordsEveryCallInOrderWithItsArguments) {
    RecordingHost host;
    // The calls go through the interface the editor uses, so the overrides are what is tested.
    CallbackInterface& callback = host;
    // An empty argument is still recorded, which leaves the comma and space before the closing
    // bracket in the expected string.
    callback.OnSelectionChanged("text", "");
    callback.OnObjectSelected("text");
    callback.OnCropApplied(1, 2, 30, 40);
    callback.OnOptionChanged("color");
    callback.OnEditorOptionChanged("transparent_autocrop");
    callback.OnAutoCropApplied();
    EXPECT_EQ(host.GetCallStrings(),
              (std::vector<std::string>{"OnSelectionChanged(text, )", "OnObjectSelected(text)",
                                        "OnCropApplied(1, 2, 30, 40)", "OnOptionChanged(color)",
                                        "OnEditorOptionChanged(transparent_autocrop)", "OnAutoCropApplied()"}));
    EXPECT_EQ(host.GetSelectedType(), "text");
    EXPECT_EQ(host.CountCalls("OnObjectSelected"), 1);
    ASSERT_TRUE(host.GetLastCall("OnCropApplied"));
    EXPECT_EQ(host.GetLastCall("OnCropApplied")->arguments, (std::vector<std::string>{"1", "2", "30", "40"}));
    // A call that was never made gives an empty result, so tests can tell it from a call without
    // arguments.
    EXPECT_FALSE(host.GetLastCall("RequestTool"));
    host.ClearCalls();
    EXPECT_TRUE(host.GetCalls().empty());
}

TEST(RecordingHostTest, ShowsOnlyKnownCursorKinds) {
    struct Case {
        int kind;
        int shown;
    };
    // Starting from the cross, each request either shows its kind or keeps
    // the one before.
    const Case cases[] = {{CursorKind::Move, 3}, {CursorKind::MoveOver, 8}, {CursorKind::Moving, 9},
                          {12, 9},  {-1, 9},  {CursorKind::Arrow, 0}, {10, 0}, {CursorKind::SizeNorthSouth, 7}};
    RecordingHost host;
    // No cursor has been requested yet. This has to differ from kind 0, which is the arrow and a
    // valid answer.
    EXPECT_FALSE(host.GetShownCursor());
    host.GetCursor(CursorKind::Cross);
    for (const Case& c : cases) {
        host.GetCursor(c.kind);
        EXPECT_EQ(host.GetShownCursor(), c.shown) << c.kind;
    }
    // One request for the cross plus the eight cases: kinds that are not shown still count as
    // requests.
    EXPECT_EQ(host.GetCursorRequestCount(), 9);
    EXPECT_EQ(host.GetCursorRequests().back(), CursorKind::SizeNorthSouth);
}

// One bad dimension rejects the pair as a whole: neither the 500 in (0, 500) nor the one in (500,
// -1) is taken over. The rejected calls are recorded all the same, hence the count of three.
TEST(RecordingHostTest, IgnoresEmptyContentSizes) {
    RecordingHost host;
    host.SetContentSize(300, 200);
    host.SetContentSize(0, 500);
    host.SetContentSize(500, -1);
    EXPECT_EQ(host.GetContentWidth(), 300);
    EXPECT_EQ(host.GetContentHeight(), 200);
    EXPECT_EQ(host.CountCalls("SetContentSize"), 3);
}

TEST(RecordingHostTest, ClipboardReadsBackWhatWasCopied) {
    RecordingHost host;
    EXPECT_FALSE(host.CanPaste());
    host.SetClipboard({}, {1, 2, 3, 4}, {});
    EXPECT_TRUE(host.CanPaste());
    // Two of the outputs start with old bytes, so the read must empty them and not just leave them
    // alone when there is nothing to deliver.
    ByteVector png{9}, objects, text{9, 9};
    host.GetClipboard(png, objects, text);
    EXPECT_TRUE(png.empty());
    EXPECT_EQ(objects, (ByteVector{1, 2, 3, 4}));
    EXPECT_TRUE(text.empty());
    // The log holds the byte counts of the three formats, not their contents.
    EXPECT_EQ(host.GetLastCall("GetClipboard")->ToString(), "GetClipboard(0, 4, 0)");

    // A new copy replaces everything, as emptying the system clipboard does.
    host.Clipboard().foreignBitmap = true;
    host.SetClipboard({0x89, 'P'}, {}, {});
    EXPECT_TRUE(host.Clipboard().objects.empty());
    EXPECT_FALSE(host.Clipboard().foreignBitmap);
    // Copying three empty formats amounts to clearing the clipboard.
    host.SetClipboard({}, {}, {});
    EXPECT_FALSE(host.CanPaste());
}

TEST(RecordingHostTest, ClipboardPasteabilityTable) {
    struct Case {
        const char* what;
        FakeClipboard clipboard;
        bool canPaste;
    };
    FakeClipboard unavailable;
    // Holds text on purpose, so that the refusal comes from the flag and not from an empty
    // clipboard.
    unavailable.text = {'a'};
    unavailable.unavailable = true;
    FakeClipboard bitmap;
    bitmap.foreignBitmap = true;
    const Case cases[] = {
        {"empty", {}, false},          {"objects", {{}, {1}, {}}, true}, {"png", {{1}, {}, {}}, true},
        {"text", {{}, {}, {'a'}}, true}, {"foreign bitmap", bitmap, true}, {"held by another program", unavailable, false},
    };
    for (const Case& c : cases) {
        // A new host for each case keeps one clipboard state from leaking into the next.
        RecordingHost host;
        host.Clipboard() = c.clipboard;
        EXPECT_EQ(host.CanPaste(), c.canPaste) << c.what;
    }
}

TEST(RecordingHostTest, UnavailableClipboardReadsEmptyAndLosesWrites) {
    RecordingHost host;
    host.Clipboard().text = {'x'};
    host.Clipboard().unavailable = true;
    // Filled beforehand to show that a failed read empties its output, although the clipboard
    // itself holds an x.
    ByteVector png, objects, text{7};
    host.GetClipboard(png, objects, text);
    EXPECT_TRUE(text.empty());
    // This write is dropped, not kept for later: once the clipboard is available again, the old
    // text is still there and no png has appeared.
    host.SetClipboard({1}, {2}, {3});
    host.Clipboard().unavailable = false;
    EXPECT_EQ(host.Clipboard().text, ByteVector{'x'});
    EXPECT_TRUE(host.Clipboard().png.empty());
}

TEST(RecordingHostTest, CallsBackThroughItsHooks) {
    RecordingHost host;
    std::vector<std::string> seen;
    host.onRequestTool = [&seen](const std::string& tool) { seen.push_back("tool " + tool); };
    host.onSetScrollOrigin = [&seen](int x, int y) { seen.push_back("scroll " + std::to_string(x) + "," + std::to_string(y)); };
    host.RequestTool("text");
    host.SetScrollOrigin(5, -6);
    EXPECT_EQ(seen, (std::vector<std::string>{"tool text", "scroll 5,-6"}));
    // A hook runs in addition to the host's own bookkeeping, so the position is stored even while
    // a hook is set. Negative origins are kept as they are.
    EXPECT_EQ(host.GetScrollX(), 5);
    EXPECT_EQ(host.GetScrollY(), -6);
}

TEST(RecordingHostTest, HandsOutFreshTextObjectsAndTracksTheLiveOnes) {
    // Held by pointer so that the host can be destroyed before the text objects it handed out.
    auto host = std::make_unique<RecordingHost>();
    // Set before the texts are created, since each new text receives the metrics of its host; the
    // glyph width is checked below.
    host->SetTextMetrics({10, 20, 1, 0});
    std::unique_ptr<TextObjectInterface> first = host->CreateTextObject();
    std::unique_ptr<TextObjectInterface> second = host->CreateTextObject();
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(host->GetTextObjectsCreated(), 2);
    EXPECT_EQ(host->GetLastTextObject(), second.get());
    EXPECT_EQ(host->GetLastTextObject()->GetMetrics().glyphWidth, 10);
    second.reset();
    // With the newest text gone, the last one is the newest still alive, not a dangling pointer.
    EXPECT_EQ(host->GetLastTextObject(), first.get());
    EXPECT_EQ(host->GetLiveTextObjects().size(), 1u);
    // A text object may outlive the host in a careless test without harm.
    host.reset();
    first->SetText("still fine");
    first.reset();
}

// With the default metrics the width is 8 per code point of the widest line plus a margin of 4 on
// both sides, and the height is 16 per line without a vertical margin. For "ab\ncdef" that gives 4
// * 8 + 8 = 40 by 2 * 16 = 32.
TEST(FakeTextMetricsTest, MeasuresCellsLinesAndMargins) {
    struct Case {
        std::string text;
        double width;
        double height;
    };
    const Case cases[] = {
        {"", 8, 16},                 // one empty line: margins only
        {"abc", 32, 16},             // 3 * 8 + 2 * 4
        {"ab\ncdef", 40, 32},        // the widest line counts
        {"a\n", 16, 32},             // a trailing line break opens a line
        {"\xc3\xa9\xe2\x82\xac", 24, 16},  // two code points in five bytes
    };
    for (const Case& c : cases) {
        FakeTextObject text;
        text.SetText(c.text);
        // Measuring needs no cairo context, so null is enough here; drawing does need one.
        std::unique_ptr<TextObjectInterface::Drawer> drawer = text.CreateDrawer(nullptr);
        // Negative start values make an output that Measure leaves unset fail the comparison.
        double width = -1, height = -1;
        drawer->Measure(width, height);
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
    }
}

TEST(FakeTextMetricsTest, CanScaleWithTheFontSize) {
    // The fourth metric is the font size at which the others hold. Size 40 against 20 doubles
    // everything, margins included: (2 * 8 + 2 * 4) * 2 = 48 wide and 16 * 2 = 32 high.
    FakeTextObject text({8, 16, 4, 20});
    text.SetText("ab");
    text.SetFont("Arial", 40);
    double width = 0, height = 0;
    text.CreateDrawer(nullptr)->Measure(width, height);
    EXPECT_EQ(width, 48);
    EXPECT_EQ(height, 32);
    EXPECT_EQ(text.GetFontFace(), "Arial");
    EXPECT_EQ(text.GetDrawersCreated(), 1);
}

TEST(FakeTextDrawerTest, DrawsAPlaceholderInTheTextColourAndKeepsThePath) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 40);
    cairo_t* context = cairo_create(surface);
    // Drawing happens in device space whatever the caller's transformation.
    cairo_scale(context, 3, 3);
    // Leaves an unfinished path on the context, whose current point must still be (2, 2) after the
    // drawing.
    cairo_move_to(context, 1, 1);
    cairo_line_to(context, 2, 2);

    FakeTextObject text;
    text.SetText("a b\nc");
    text.SetColor(Color(1, 0, 0, 0.25));  // alpha ignored
    text.CreateDrawer(context)->Draw(10, 4);

    double x = 0, y = 0;
    cairo_get_current_point(context, &x, &y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 2);
    // A distance of one user unit must still map to 3 device units, which shows that the caller's
    // scale was put back.
    double matrixX = 1, matrixY = 0;
    cairo_user_to_device_distance(context, &matrixX, &matrixY);
    EXPECT_EQ(matrixX, 3);
    // Cairo requires a flush before the pixels of a surface are read directly.
    cairo_surface_flush(surface);

    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The stride counts bytes and may exceed the row's pixels, so the offset is built in bytes. A
    // pixel of this format is one native-endian 32-bit value with alpha on top.
    auto pixel = [&](int px, int py) { return *reinterpret_cast<const uint32_t*>(data + py * stride + px * 4); };
    const uint32_t red = 0xFFFF0000u;
    // Cells start at the draw position plus the margin of 4. Adding half a cell hits the middle: x
    // = 10 + 4 + 4 = 18 and y = 4 + 8 = 12. A new image surface is transparent, so places not
    // drawn on read as 0.
    EXPECT_EQ(pixel(10 + 4 + 4, 4 + 8), red);        // inside the first cell
    EXPECT_EQ(pixel(10 + 4 + 8 + 4, 4 + 8), 0u);     // the space is not drawn
    EXPECT_EQ(pixel(10 + 4 + 16 + 4, 4 + 8), red);   // the third cell
    EXPECT_EQ(pixel(10 + 4 + 4, 4 + 16 + 8), red);   // the second line
    EXPECT_EQ(pixel(10 + 4, 4 + 8), 0u);             // the gap between cells
    EXPECT_EQ(text.GetDrawPositions(), (std::vector<Point>{{10, 4}}));

    cairo_destroy(context);
    cairo_surface_destroy(surface);
}

// The side that edits text: records what the control reports and can react
// to a commit the way the core does, by deleting the editor there and then.
class EventsReceiver : public TextObjectInterface::Editor::Events {
public:
    void OnResize(double width, double height) override { sizes.push_back({width, height}); }
    void OnTextChanged(const std::string& oldText, const std::string& newText) override {
        changes.push_back(oldText + "->" + newText);
        // The editor's destructor can report once more and so re-enter this method. By then reset
        // has already emptied the pointer, so the nested reset does nothing and the editor is
        // deleted once.
        if (deleteOnChange) editor.reset();
    }

    std::vector<Point> sizes;
    std::vector<std::string> changes;
    bool deleteOnChange = false;
    // Declared last and therefore destroyed first, so a closing report from the editor still finds
    // the two lists alive.
    std::unique_ptr<TextObjectInterface::Editor> editor;
};

TEST(FakeTextEditorTest, TypingReportsSizesAndCommitReportsBothTexts) {
    FakeTextObject text;
    text.SetText("hi");
    // Turns off the report on closing, so the count of one at the end stands for the explicit
    // Commit alone.
    text.SetCommitOnClose(false);
    EventsReceiver receiver;
    receiver.editor = text.CreateEditor(&receiver, 10.5, 20.4);
    FakeTextEditor* editor = text.GetOpenEditor();
    ASSERT_EQ(editor, receiver.editor.get());
    // Positions are rounded to whole pixels with halves going up: 10.5 becomes 11 and 20.4 becomes
    // 20. The same holds below zero, where the move to -0.5 further down ends at 0 and not at -1.
    EXPECT_EQ(editor->GetPosition(), Point(11, 20));
    EXPECT_EQ(editor->GetControlText(), "hi");

    editor->Type("!\nok");
    // One Type call reports one size, that of the whole new text. The widest line is "hi!", so 3 *
    // 8 + 8 = 32 wide, and two lines are 32 high.
    EXPECT_EQ(receiver.sizes, (std::vector<Point>{{32, 32}}));
    editor->SimulateResize(100, 50);
    EXPECT_EQ(receiver.sizes.back(), Point(100, 50));

    editor->Move(-0.5, 3.5);
    // The position given at creation does not count as a move.
    EXPECT_EQ(editor->GetMoves(), (std::vector<Point>{{0, 4}}));

    editor->Commit();
    EXPECT_EQ(receiver.changes, (std::vector<std::string>{"hi->hi!\nok"}));
    EXPECT_EQ(text.GetText(), "hi");  // storing the new text is the core's business
    receiver.editor.reset();
    EXPECT_EQ(text.GetOpenEditor(), nullptr);
    EXPECT_EQ(receiver.changes.size(), 1u);
}

// Reporting on closing is the default: the receiver gets the typed text although Commit was never
// called.
TEST(FakeTextEditorTest, ClosingCommitsOnceMoreLikeTheWindowLayer) {
    FakeTextObject text;
    EventsReceiver receiver;
    receiver.editor = text.CreateEditor(&receiver, 0, 0);
    text.GetOpenEditor()->Type("x");
    receiver.editor.reset();
    EXPECT_EQ(receiver.changes, (std::vector<std::string>{"->x"}));
}

TEST(FakeTextEditorTest, ReceiverMayDeleteTheEditorWhileItCommits) {
    FakeTextObject text;
    EventsReceiver receiver;
    receiver.deleteOnChange = true;
    receiver.editor = text.CreateEditor(&receiver, 0, 0);
    text.GetOpenEditor()->Type("x");
    // The editor is deleted inside this call, so the fake must not use its own members once the
    // receiver has been told.
    text.GetOpenEditor()->Commit();
    EXPECT_EQ(receiver.editor, nullptr);
    // The commit, then the closing report from the destructor (the sanitizer
    // would catch any touch of the deleted editor).
    EXPECT_EQ(receiver.changes, (std::vector<std::string>{"->x", "->x"}));
}

TEST(FakeTextEditorTest, EditorWithoutItsTextObjectDoesNothing) {
    EventsReceiver receiver;
    auto text = std::make_unique<FakeTextObject>();
    receiver.editor = text->CreateEditor(&receiver, 0, 0);
    // Fetched by a cast and before the text goes away, because GetOpenEditor cannot be asked
    // afterwards.
    auto* editor = static_cast<FakeTextEditor*>(receiver.editor.get());
    text.reset();
    editor->Type("lost");
    editor->Move(5, 5);
    editor->Commit();
    // Closing would normally report the typed text; without the text object even that is left out.
    receiver.editor.reset();
    EXPECT_TRUE(receiver.sizes.empty());
    EXPECT_TRUE(receiver.changes.empty());
}

TEST(FakeTextEditorTest, CountsEditorsOpenedOverAnOpenOne) {
    FakeTextObject text;
    text.SetCommitOnClose(false);
    EventsReceiver receiver;
    auto first = text.CreateEditor(&receiver, 0, 0);
    auto second = text.CreateEditor(&receiver, 0, 0);
    EXPECT_EQ(text.GetEditorsCreated(), 2);
    EXPECT_EQ(text.GetOverlappingEditors(), 1);
    EXPECT_EQ(text.GetOpenEditor(), second.get());
    // Closing the older editor must not clear the record of the newer one, which is still open.
    first.reset();
    EXPECT_EQ(text.GetOpenEditor(), second.get());
}

// Ids are not reused: after timer 1 is killed, the next one still gets 3. Killing the unknown id
// 42 is recorded but leaves the running timers alone.
TEST(FakeTimerProviderTest, IdsCountUpAndKilledTimersStop) {
    FakeTimerProvider timers;
    TimerEvent::ProviderInterface& provider = timers;
    EXPECT_EQ(provider.SetTimer(100), 1);
    EXPECT_EQ(provider.SetTimer(250), 2);
    provider.KillTimer(1);
    provider.KillTimer(42);
    EXPECT_EQ(provider.SetTimer(5), 3);
    EXPECT_EQ(timers.GetActiveTimers(), (std::vector<int>{2, 3}));
    EXPECT_EQ(timers.GetPeriod(2), 250);
    // A killed timer has no period, so the result is empty and not a leftover 100.
    EXPECT_FALSE(timers.GetPeriod(1));
    EXPECT_EQ(timers.GetKilledTimers(), (std::vector<int>{1, 42}));
    EXPECT_EQ(timers.GetTimersStarted(), 3);
}

TEST(RecordingTelemetryTest, RecordsWithoutKeepingObjectsAlive) {
    RecordingTelemetry telemetry;
    // Any object will do for identity; the telemetry never looks inside.
    auto object = std::shared_ptr<DrawObject>(reinterpret_cast<DrawObject*>(new int(0)),
                                              [](DrawObject* p) { delete reinterpret_cast<int*>(p); });
    telemetry.OnAutoStrokeApplied();
    telemetry.OnObjectCreated(object);
    EXPECT_EQ(telemetry.GetCalls(), (std::vector<std::string>{"OnAutoStrokeApplied", "OnObjectCreated"}));
    EXPECT_EQ(telemetry.GetCreatedCount(), 1);
    EXPECT_EQ(telemetry.GetAutoStrokeCount(), 1);
    // Taken while the object is alive; afterwards the address is only compared, never followed.
    const DrawObject* address = object.get();
    object.reset();
    // Releasing the test's only reference destroys the object, so an expired entry proves that the
    // telemetry holds a weak one. The plain address stays behind for identity checks.
    EXPECT_TRUE(telemetry.GetCreatedObjects()[0].expired());
    EXPECT_EQ(telemetry.GetCreatedAddresses()[0], address);
}

}  // namespace
}  // namespace CairoEditor::Testing
