#include "editor/draw_object_image.h"
#include "editor/png_data.h"
#include "editor/png_data_surface.h"
#include "editor/scene_text_visitors.h"
#include "editor/vector_editor.h"

#include <algorithm>
#include <random>


namespace CairoEditor {

namespace {

struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using ContextHolder = std::unique_ptr<cairo_t, ContextDeleter>;

constexpr double PasteOffset = 20.0;
constexpr unsigned HideCellSize = 16;

bool IsCrop(const std::shared_ptr<DrawObject>& object) { return object && object->GetTypeName() == "crop"; }

std::string TextOf(const std::shared_ptr<DrawObject>& object, bool& isText) {
    std::string text;
    GetTextVisitor visitor(&text);
    isText = object && object->Accept(visitor);
    return text;
}

}  // namespace

VectorEditor::ObjectToken VectorEditor::MakeObjectToken() {
    // Random, not the object's address: the bytes leave the process, and a
    // later object at the same address must not pass for the copied one.
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> byte(0, 255);
    ObjectToken token{};
    do {
        for (unsigned char& b : token) b = static_cast<unsigned char>(byte(generator));
    } while (token == copiedToken);
    return token;
}

bool VectorEditor::Copy() {
    const std::shared_ptr<DrawObject> selected = selectionEditor.GetObject();
    if (!selected) return CopyImage();
    const std::shared_ptr<DrawObject> clone = selected->Clone();
    if (!clone) return IsCrop(selected) ? CopyImage() : false;

    const BoundingBox bounds = clone->GetBounds();
    std::vector<unsigned char> png;
    const Surface image(static_cast<int>(bounds.Width()), static_cast<int>(bounds.Height()));
    if (image.IsValid()) {
        ContextHolder context(cairo_create(image.GetCairoSurface()));
        cairo_translate(context.get(), -bounds.left, -bounds.top);
        painter.SetContext(context.get());
        clone->Draw();
        ReattachPainter();
        cairo_surface_flush(image.GetCairoSurface());
        (void)painter.WritePng(image, png);
    }
    const ObjectToken token = MakeObjectToken();
    const ByteVector objectBytes(token.begin(), token.end());
    bool isText = false;
    const std::string text = TextOf(clone, isText);
    const ByteVector textBytes(text.begin(), text.end());
    if (clone->GetState() != DrawObject::Normal) clone->SetState(DrawObject::Normal);
    if (!host || !host->SetClipboard(png, objectBytes, textBytes)) return false;
    // Only a copy that reached the clipboard replaces the one a paste of
    // the earlier clipboard contents would find.
    copiedObject = clone;
    copiedToken = token;
    return true;
}

bool VectorEditor::CopyWithText(std::string& text) {
    bool isText = false;
    const std::string selectedText = TextOf(selectionEditor.GetObject(), isText);
    if (isText) text = selectedText;
    return Copy();
}

bool VectorEditor::Cut(std::string& text) {
    if (!CopyWithText(text)) return false;
    DeleteSelection();
    return true;
}

bool VectorEditor::CopyImage() {
    editControls.Commit();
    RemoveEmptyObjects();
    const Surface picture(canvas.GetWidth(), canvas.GetHeight());
    if (!picture.IsValid()) return false;
    DrawPicture(picture);
    cairo_surface_flush(picture.GetCairoSurface());
    std::vector<unsigned char> png;
    if (!painter.WritePng(picture, png).IsSuccess() || png.empty()) return false;
    return host && host->SetClipboard(png, {}, {});
}

Point VectorEditor::GetClientCentre() const {
    return viewport.WindowToCanvas(Point(viewport.GetClientWidth() * 0.5, viewport.GetClientHeight() * 0.5));
}

void VectorEditor::Paste() {
    if (!painter.HasContext() || !host) return;
    ByteVector png;
    ByteVector objects;
    ByteVector text;
    host->GetClipboard(png, objects, text);
    if (copiedObject && objects.size() == copiedToken.size() &&
        std::equal(objects.begin(), objects.end(), copiedToken.begin())) {
        FinishEditing();
        const std::shared_ptr<DrawObject> pasted = copiedObject->Clone();
        // Each further paste lands one step further right and down.
        copiedObject->Move(Point(PasteOffset, PasteOffset));
        if (!pasted) return;
        pasted->Move(Point(PasteOffset, PasteOffset));
        scene.Add(pasted, false);
        selectionEditor.SetObject(pasted, true);
        pasted->SetState(DrawObject::Selected);
        mouseState = MouseEditing;
        AutoCrop();
        MarkChanged();
        return;
    }
    if (png.empty() && !text.empty()) {
        const Point centre = GetClientCentre();
        host->RequestTool("text");
        const std::shared_ptr<DrawObject> label = CreateObject("text", centre, centre);
        if (!label) return;
        const std::string value(text.begin(), text.end());
        SetTextVisitor visitor(&value);
        label->Accept(visitor);
        label->Draw();
        const BoundingBox bounds = label->GetBounds();
        label->Move(Point(-bounds.Width() * 0.5, -bounds.Height() * 0.5));
        FinishEditing();
        selectionEditor.SetObject(label, true);
        label->SetState(DrawObject::Selected);
        scene.Add(label, false);
        mouseState = MouseEditing;
        AutoCrop();
        MarkChanged();
        return;
    }
    if (!png.empty()) InsertPng(png, GetClientCentre());
}

void VectorEditor::CancelCropAndPaste() {
    if (cropFrame.IsActive()) CancelCrop();
    Paste();
}

bool VectorEditor::InsertImage(cairo_surface_t* surface, const Point& point) {
    const Surface image(surface);
    if (!image.IsValid() || image.GetWidth() <= 0 || image.GetHeight() <= 0) return false;
    FinishEditing();
    return AddImageObject(std::make_shared<DrawObjectImage>(image, &painter, point), point);
}

bool VectorEditor::InsertPng(const std::vector<unsigned char>& png, const Point& point) {
    // Decoded first: a picture that does not decode must leave no empty
    // image object, undo step or usage event behind.
    Surface image;
    if (!painter.LoadSurface(image, png).IsSuccess()) return false;
    return InsertImage(image.GetCairoSurface(), point);
}

bool VectorEditor::InsertImageAtWindowPoint(cairo_surface_t* surface, int x, int y) {
    return InsertImage(surface, viewport.WindowToCanvas(Point(x, y)));
}

bool VectorEditor::AddImageObject(const std::shared_ptr<DrawObject>& image, const Point& point) {
    (void)point;
    if (!image) return false;
    std::vector<Point> corners = image->GetControlPoints();
    if (corners.size() >= 2) {
        const double w = corners[1].x - corners[0].x;
        const double h = corners[1].y - corners[0].y;
        const int mx = std::min(canvas.GetWidth(), viewport.GetClientWidth());
        const int my = std::min(canvas.GetHeight(), viewport.GetClientHeight());
        if (w > 0.0 && h > 0.0 && mx > 0 && my > 0 && (w > mx || h > my)) {
            // Shrinks to fit both the canvas and the window, keeping its
            // proportions.
            const double k = std::min(my / h, mx / w);
            corners[1] = corners[0] + Point(w * k, h * k);
            image->SetControlPoints(corners);
        }
    }
    const BoundingBox bounds = image->GetBounds();
    image->Move(Point(-bounds.Width() * 0.5, -bounds.Height() * 0.5));
    scene.Add(image, false);
    image->SetState(DrawObject::Normal);
    mouseState = MouseIdle;
    SelectObject(image);
    AutoCrop();
    MarkChanged();
    return true;
}

bool VectorEditor::EncodePng(std::vector<unsigned char>& out, const std::string& software,
                             const std::string& comment, bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    // Never a partial or stale picture on failure.
    out.clear();
    editControls.Commit();
    RemoveEmptyObjects();
    // The canvas is opaque under everything, so the picture has no alpha to
    // keep. It is drawn and encoded a band of rows at a time, straight from
    // the image and the objects: a whole picture beside the image, the
    // window and the scene cache would be one more frame at the peak.
    const int width = canvas.GetWidth();
    const int height = canvas.GetHeight();
    if (width <= 0 || height <= 0 ||
        !PngRaster::WithinLimits(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                 static_cast<size_t>(width) * 3)) {
        if (tooLarge) *tooLarge = true;
        return false;
    }
    // Nor is the scene cache needed meanwhile: its frame goes back while
    // the file is made, and the cache comes back dirty, for the next paint
    // to redraw and the mouse to hit-test with until then.
    const bool cached = sceneCache.GetSurface() != nullptr;
    sceneCache.Release();
    ReattachPainter();
    std::vector<unsigned char> bytes;
    const bool written = WriteBandedPng(width, height, &VectorEditor::DrawPictureBand, this,
                                        PngTexts{software, comment}, PngCompression{}, bytes);
    if (cached) sceneCache.Update(viewport, nullptr);
    ReattachPainter();
    if (!written) return false;
    out.swap(bytes);
    modified = false;
    return true;
}

void VectorEditor::RenderHiddenArea(const DrawObject* object, const Point& origin, const Point& unused,
                                    Surface& patch) {
    (void)unused;
    if (!object || !patch.IsValid()) return;
    ContextHolder context(cairo_create(patch.GetCairoSurface()));
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) return;
    cairo_translate(context.get(), -origin.x, -origin.y);
    canvas.Paint(context.get());
    canvas.Clip(context.get());
    cairo_t* const saved = painter.GetContext();
    painter.SetContext(context.get());
    scene.DrawBelow(object, selectionEditor.GetObject().get(), creationEditor.GetObject().get());
    painter.SetContext(saved);
    cairo_surface_flush(patch.GetCairoSurface());
    painter.Pixelate(patch, HideCellSize);
}

}  // namespace CairoEditor
