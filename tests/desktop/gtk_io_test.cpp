// The desktop's clipboard, file chooser and printing on a real X server,
// against other clients (xclip, xdotool) and our clipboard manager.

#include "desktop_test.h"
#include "pdf_reader.h"

#include "platform/backend/gtk/gtk_clipboard.h"
#include "platform/backend/gtk/gtk_dialog_service.h"
#include "platform/backend/gtk/gtk_print_choice.h"
#include "platform/backend/gtk/gtk_print_service.h"

#include <X11/Xlib.h>
#include <cairo.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <fstream>
#include <functional>
#include <iterator>
#include <random>

namespace desktop {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PumpGtk() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<Bytes*>(closure)->insert(static_cast<Bytes*>(closure)->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// A PNG of noise compresses badly, so a big one needs INCR transfers.
Bytes NoisePng(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    std::mt19937 random(7);
    auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels[y * stride + x] = random() & 0xFFFFFF;
    }
    cairo_surface_mark_dirty(surface);
    Bytes png;
    cairo_surface_write_to_png_stream(surface, Append, &png);
    cairo_surface_destroy(surface);
    return png;
}

// GTK keeps some memory for good: GDK's X11 selection code a one-byte copy
// of the last, empty piece of every incremental transfer it receives, the
// file chooser what its unfinished background queries hold when it is
// destroyed on a loaded machine. What is allocated meanwhile is not
// counted as ours.
class IgnoringGtkLeaks {
public:
#if defined(__SANITIZE_ADDRESS__)
    IgnoringGtkLeaks() { __lsan_disable(); }
    ~IgnoringGtkLeaks() { __lsan_enable(); }
#else
    ~IgnoringGtkLeaks() {}  // a scope holder still, so it counts as used
#endif
};

class CountingSource final : public platform::ClipboardSource {
public:
    Bytes png;
    std::string text;
    Bytes object;
    int pngRequests = 0;

    Bytes PngBytes() override {
        ++pngRequests;
        return png;
    }
    bool HasPng() override { return !png.empty(); }
    std::optional<std::string> Utf8Text() override { return text; }
    std::vector<std::wstring> RegisteredFormatNames() override { return {L"PNG", L"KORVEL_VIMO_PICTRIX_OBJECT"}; }
    Bytes RegisteredFormatBytes(const std::wstring& name) override {
        return name == L"PNG" ? png : object;
    }
};

class GtkIoTest : public DesktopTest {
protected:
    Options DesktopOptions() const override {
        Options options = ProfileOptions();
        options.clipboardManager = true;
        return options;
    }
    void DesktopStarted() override {
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
        DisplayHeld() = true;
    }
    void SetUp() override {
        DesktopTest::SetUp();
        folder_ = OutputDirectory() / ("gtk-io-" + ProfileName() + "-" + TestName());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }

    // Runs a command line of another client through the shell and waits
    // for it, answering our own selections meanwhile.
    bool Run(const std::string& command) {
        ChildProcess* child = Desktop().Spawn({"sh", "-c", command});
        if (!child) return false;
        return WaitUntil([&] { return !child->Running(); }, kDefaultDeadline, PumpGtk);
    }
    // What xclip reads from the clipboard as `target`.
    Bytes XclipRead(const std::string& target) {
        const auto out = folder_ / "xclip.out";
        std::filesystem::remove(out);
        EXPECT_TRUE(Run("xclip -o -selection clipboard -t '" + target + "' > '" + out.string() + "'"));
        return ReadFile(out);
    }

    // Whether the middle of a window shows anything but black yet.
    bool PaintedMiddle(XWindow window) {
        Display* x = Desktop().X();
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(x, window, &attributes)) return false;
        int rootX = 0, rootY = 0;
        ::Window child = 0;
        XTranslateCoordinates(x, window, DefaultRootWindow(x), attributes.width / 2, attributes.height / 2, &rootX,
                              &rootY, &child);
        return Desktop().Pixel(rootX, rootY).value_or(0) != 0;
    }

    std::filesystem::path folder_;
};

TEST_F(GtkIoTest, OurTargetsAreRenderedWhenAskedAndOutliveUsThroughTheClipboardManager) {
    auto source = std::make_shared<CountingSource>();
    source->png = NoisePng(300, 200);
    source->text = "h\xC3\xA9llo";
    source->object = {1, 2, 3, 4};
    auto bridge = std::make_unique<platform::GtkClipboardBridge>();
    bridge->Offer(source);
    EXPECT_EQ(source->pngRequests, 0) << "nothing is encoded at copy time";

    const Bytes targets = XclipRead("TARGETS");
    const std::string list(targets.begin(), targets.end());
    for (const char* wanted : {"image/png", "UTF8_STRING", "text/plain;charset=utf-8", "KORVEL_VIMO_PICTRIX_OBJECT"}) {
        EXPECT_NE(list.find(wanted), std::string::npos) << wanted << " in " << list;
    }
    EXPECT_EQ(list.find("\nPNG\n"), std::string::npos) << "the picture goes out under its MIME type";
    EXPECT_EQ(XclipRead("image/png"), source->png);
    EXPECT_EQ(source->pngRequests, 1);
    const Bytes text = XclipRead("UTF8_STRING");
    EXPECT_EQ(std::string(text.begin(), text.end()), source->text);

    // Exit: the manager takes our targets, and we may go.
    bridge->Store();
    ASSERT_TRUE(WaitUntil([&] { return !bridge->Owned(); }, kDefaultDeadline, PumpGtk))
        << "the clipboard manager took the clipboard over";
    bridge.reset();
    source.reset();
    Shot("stored");
    EXPECT_EQ(XclipRead("image/png"), NoisePng(300, 200)) << "read back from the clipboard manager";
    const Bytes stored = XclipRead("KORVEL_VIMO_PICTRIX_OBJECT");
    EXPECT_EQ(stored, (Bytes{1, 2, 3, 4}));
}

TEST_F(GtkIoTest, AnotherClientsPictureIsListedFirstAndReadWholeThroughIncrementalTransfers) {
    const Bytes png = NoisePng(700, 500);  // about a megabyte: far past one request
    ASSERT_GT(png.size(), 512u * 1024u);
    const auto file = folder_ / "foreign.png";
    WriteFile(file, png);
    ChildProcess* xclip = Desktop().Spawn({"xclip", "-selection", "clipboard", "-t", "image/png", "-i", file.string()});
    ASSERT_NE(xclip, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Desktop().SelectionOwned("CLIPBOARD"); }));

    platform::GtkClipboardBridge bridge;
    std::optional<platform::ForeignClipboardOffer> offer;
    ASSERT_TRUE(WaitUntil([&] {
        offer = bridge.ForeignOffers();
        return offer && offer->png;
    }));
    EXPECT_FALSE(offer->utf8Text);
    std::optional<Bytes> read;
    {
        IgnoringGtkLeaks ignoring;
        read = bridge.ReadForeignFormat(platform::ForeignFormat::Png, {});
    }
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), png.size());
    EXPECT_TRUE(*read == png);
    EXPECT_FALSE(bridge.ReadForeignFormat(platform::ForeignFormat::Named, L"KORVEL_VIMO_PICTRIX_OBJECT"))
        << "a target that is not offered";
}

// The file chooser, answered by keys through another client.
TEST_F(GtkIoTest, TheFileChooserIsAnsweredByKeystrokesWhileTheLoopGoesOn) {
    auto choice = std::make_shared<platform::GtkPrintChoice>();
    platform::GtkDialogService dialogs([](platform::NativeWindowId) { return nullptr; }, [] {}, choice);
    platform::FileDialogRequest request;
    request.save = true;
    request.title = L"Save the picture";
    request.filters = {{L"PNG image", L"*.png"}, {L"JPEG image", L"*.jpg;*.jpeg"}};
    request.filterIndex = 1;
    request.initialFolder = folder_;
    request.initialName = L"capture.png";
    const auto typed = folder_ / "typed name.png";

    struct Script {
        std::vector<std::string> steps;
        std::size_t next = 0;
        int turns = 0;
    } script;
    script.steps = {"xdotool key ctrl+a", "xdotool type --delay 20 '" + typed.string() + "'", "xdotool key Return"};
    auto giveUp = Clock::now() + std::chrono::seconds(30);
    platform::DialogOwner owner;
    owner.pumpOnce = [&] {
        ++script.turns;
        g_main_context_iteration(nullptr, FALSE);
        if (script.next >= script.steps.size()) return true;
        if (Clock::now() > giveUp) {
            ADD_FAILURE() << "the chooser did not come up in time";
            return false;  // ends the dialog as cancelled
        }
        const auto window = Desktop().FindClientByName("Save the picture");
        if (!window) return true;
        if (script.next == 0) {
            // Keys go in once the chooser has painted (and so has the focus).
            if (!PaintedMiddle(*window)) return true;
            Shot("chooser");
        }
        EXPECT_TRUE(Run(script.steps[script.next++]));
        return true;
    };
    IgnoringGtkLeaks ignoring;
    const auto answer = dialogs.ShowFileDialog(request, owner);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->path, typed);
    EXPECT_EQ(answer->filterIndex, 1);
    EXPECT_GT(script.turns, 3) << "the layer's loop ran while the dialog waited";

    // Escape cancels, and a quit ends the dialog as cancelled too.
    script.steps = {"xdotool key Escape"};
    script.next = 0;
    giveUp = Clock::now() + std::chrono::seconds(30);
    EXPECT_FALSE(dialogs.ShowFileDialog(request, owner).has_value());
    owner.pumpOnce = [] { return false; };
    EXPECT_FALSE(dialogs.ShowFileDialog(request, owner).has_value());
}

// A rectangle of printer dots in one colour, printed on one page.
struct DotRectangle {
    double x, y, width, height;
    double red, green, blue;
};

// Prints `rectangle` on GTK's file printer into `file` in `format` (as the
// print dialog sets them), with `choose` setting the dialog's other
// choices; empty on success, else what failed.
std::string PrintOnTheFilePrinter(const std::filesystem::path& file, const char* format, const platform::PrintSettings& job,
                                  const DotRectangle& rectangle, const std::function<void(GtkPrintSettings*)>& choose = {}) {
    // Only the file printer: no print server runs on the test desktop.
    g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
    auto choice = std::make_shared<platform::GtkPrintChoice>();
    GtkPrintSettings* settings = gtk_print_settings_new();
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, format);
    if (choose) choose(settings);
    choice->SetSettings(settings);
    g_object_unref(settings);
    platform::GtkPrintService printing(choice);
    auto print = printing.StartJob(L"Pictrix Document", job);
    if (!print) return "the job did not start";
    cairo_t* page = print->BeginPage();
    if (!page) return "no page";
    cairo_set_source_rgb(page, rectangle.red, rectangle.green, rectangle.blue);
    cairo_rectangle(page, rectangle.x, rectangle.y, rectangle.width, rectangle.height);
    cairo_fill(page);
    if (!print->EndPage()) return "the page did not end";
    if (!print->Finish()) return "the job did not finish";
    return {};
}

TEST_F(GtkIoTest, APrintToTheFilePrinterWritesAPdfOfThePages) {
    const auto pdf = folder_ / "printed.pdf";
    platform::PrintSettings job;
    job.printerName = platform::FilePrinterName();
    job.dpi = 300;
    // Printer dots: 4 by 2 inches.
    ASSERT_EQ(PrintOnTheFilePrinter(pdf, "pdf", job, DotRectangle{300, 300, 1200, 600, 0.8, 0.1, 0.1}), "");

    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(pdf) && std::filesystem::file_size(pdf) > 0; },
                          kDefaultDeadline, PumpGtk));
    const Bytes bytes = ReadFile(pdf);
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "%PDF");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("/Count 1"), std::string::npos) << "one page";
}

// The file printer makes no copies, turns no pages and scales nothing
// itself: the job does, as the print dialog's choices ask.
TEST_F(GtkIoTest, TheJobMakesTheCopiesTurnsAndScaleTheFilePrinterLeavesToIt) {
    struct Case {
        const char* name;
        int copies;
        bool landscape;
        double scale;  // percent
    };
    for (const Case c : {Case{"one-portrait", 1, false, 100}, Case{"three-landscape", 3, true, 100},
                         Case{"half-size", 1, false, 50}}) {
        SCOPED_TRACE(c.name);
        const auto pdf = folder_ / (std::string(c.name) + ".pdf");
        platform::PrintSettings job;
        job.printerName = platform::FilePrinterName();
        job.copies = c.copies;
        job.page.landscape = c.landscape;
        // Printer dots: two inches at 300 dpi. As the print dialog sets it, a PDF sheet lies as its page does.
        ASSERT_EQ(PrintOnTheFilePrinter(pdf, "pdf", job, DotRectangle{0, 0, 600, 600, 0.1, 0.2, 0.8},
                                        [&](GtkPrintSettings* settings) {
                                            gtk_print_settings_set_n_copies(settings, c.copies);
                                            gtk_print_settings_set_scale(settings, c.scale);
                                        }),
                  "");

        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(pdf) && std::filesystem::file_size(pdf) > 0; },
                              kDefaultDeadline, PumpGtk));
        const auto pages = ReadPdfPages(pdf);
        ASSERT_TRUE(pages) << "not a PDF";
        ASSERT_EQ(pages->size(), static_cast<std::size_t>(c.copies));
        for (const PdfPageSize& size : *pages) {
            // A4: 595 × 842 points, across when landscape.
            EXPECT_NEAR(size.width, c.landscape ? 842 : 595, 1);
            EXPECT_NEAR(size.height, c.landscape ? 595 : 842, 1);
        }
        cairo_surface_t* last = RenderPdfPage(pdf, c.copies, 72, folder_);
        ASSERT_NE(last, nullptr);
        const auto* pixels = cairo_image_surface_get_data(last);
        const int stride = cairo_image_surface_get_stride(last);
        auto at = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(pixels + y * stride)[x] & 0xFFFFFF; };
        // Blue inside the two inches (half of them at half size), white outside.
        const int inside = static_cast<int>(72 * c.scale / 100);
        EXPECT_NEAR(static_cast<int>(at(inside, inside) & 0xFF), 0xCC, 3) << std::hex << at(inside, inside);
        EXPECT_LT(static_cast<int>(at(inside, inside) >> 16), 0x30) << std::hex << at(inside, inside);
        const int outside = static_cast<int>(160 * c.scale / 100);
        EXPECT_EQ(at(outside, outside), 0xFFFFFFu) << "white outside it";
        cairo_surface_destroy(last);
    }
}

// A printer that takes PostScript wants its sheets upright: a landscape
// page is turned onto the sheet, its top left corner at the sheet's
// bottom left.
TEST_F(GtkIoTest, ALandscapePageIsTurnedOntoAnUprightPostScriptSheet) {
    const auto ps = folder_ / "turned.ps";
    platform::PrintSettings job;
    job.printerName = platform::FilePrinterName();
    job.page.landscape = true;
    // Printer dots at 300 dpi: 144 × 72 points.
    ASSERT_EQ(PrintOnTheFilePrinter(ps, "ps", job, DotRectangle{0, 0, 600, 300, 0, 0, 0}), "");

    ASSERT_TRUE(WaitUntil([&] {
        const Bytes bytes = ReadFile(ps);
        return std::string(bytes.begin(), bytes.end()).find("%%EOF") != std::string::npos;
    }, kDefaultDeadline, PumpGtk));
    const Bytes bytes = ReadFile(ps);
    const std::string text(bytes.begin(), bytes.end());
    ASSERT_EQ(text.rfind("%!PS", 0), 0u);
    // The sheet is A4 upright; what was drawn lies 72 points across and 144 up from its bottom left corner.
    EXPECT_NE(text.find("%%PageMedia"), std::string::npos) << text.substr(0, 1500);
    int left = -1, bottom = -1, right = -1, top = -1;
    const auto box = text.find("%%PageBoundingBox:");
    ASSERT_NE(box, std::string::npos) << text.substr(0, 1500);
    ASSERT_EQ(std::sscanf(text.c_str() + box, "%%%%PageBoundingBox: %d %d %d %d", &left, &bottom, &right, &top), 4);
    EXPECT_NEAR(left, 0, 2);
    EXPECT_NEAR(bottom, 0, 2);
    EXPECT_NEAR(right, 72, 2);
    EXPECT_NEAR(top, 144, 2);
    const auto media = text.find("%%DocumentMedia:");
    ASSERT_NE(media, std::string::npos);
    EXPECT_NE(text.substr(media, 60).find("595 842"), std::string::npos) << text.substr(media, 60);
}

}  // namespace
}  // namespace desktop
