/*
 * Every scripted action ends in one of two places: an event in events_, which Wait and NextEvent
 * hand to the program, or an entry in forwarded_ for input that none of our windows gets. Own and
 * foreign windows share one id counter and one stack_, top first with topmost windows ahead of the
 * rest, and hit tests, window lists and painting all walk that order. Pixels are copied in by
 * PresentNativeWindow and put together only when GrabScreen asks for them. mutex_ covers just the
 * queue and the wake flag, so everything else needs callers on one thread.
 */
#include "platform/backend/headless/headless_backend.h"

#include "platform/win/clock.h"

#include <algorithm>
#include <chrono>

namespace platform {

namespace {

// The right and bottom edges lie outside: a rect from 100 to 500 holds x = 499 but not 500, so
// windows side by side never share a pixel.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Inverted rects count as empty too. ComposeInto relies on that when it intersects a monitor with
// an area it doesn't touch.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Hit tests and painting both use this frame, so a foreign window's invisible border, inside rect
// but outside frameBounds, neither catches the pointer nor shows.
RECT FrameOf(const ForeignWindowSpec& spec) { return IsEmpty(spec.frameBounds) ? spec.rect : spec.frameBounds; }

// Takes a colour whose alpha is not multiplied in; cairo does that itself. 0xFF204060 becomes red
// 32/255, green 64/255, blue 96/255 and alpha 1.
void SetSource(cairo_t* cr, std::uint32_t argb) {
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          ((argb >> 24) & 0xFF) / 255.0);
}

// Answers 0 for no surface and for points outside it, the same value a fully transparent pixel
// has. The surface must be an image of 32-bit pixels. For ARGB32 the result has its colour
// channels premultiplied by alpha.
std::uint32_t ReadPixel(cairo_surface_t* surface, int x, int y) {
    if (!surface) return 0;
    // Cairo may hold back drawing, so it must be flushed before the memory is read directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
}

}  // namespace

// Starts with one monitor at the origin whose work area is 40 pixels shorter at the bottom, so the
// backend is usable before a layout is scripted.
HeadlessBackend::HeadlessBackend() {
    MonitorDescription primary;
    primary.rect = RECT{0, 0, 1920, 1080};
    primary.work = RECT{0, 0, 1920, 1040};
    primary.primary = true;
    primary.name = L"HEADLESS-1";
    monitors_.push_back(primary);
}

HeadlessBackend::~HeadlessBackend() {
    for (auto& [id, own] : own_) {
        // Own holds the surface as a raw pointer, so erasing the map entry alone would leak it.
        if (own.presented) cairo_surface_destroy(own.presented);
    }
}

DWORD HeadlessBackend::Now() const { return static_cast<DWORD>(CurrentClock().NowMilliseconds()); }

void HeadlessBackend::Push(BackendEvent event) {
    // A time of 0 means not stamped yet; an event that brings its own time keeps it.
    if (!event.time) event.time = Now();
    {
        // The lock ends before the notification, so a woken waiter doesn't run straight into it.
        // The mutex isn't recursive: nobody may call Push while holding it.
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    signal_.notify_all();
}

// Scripting.

void HeadlessBackend::SetMonitors(std::vector<MonitorDescription> monitors) { monitors_ = std::move(monitors); }

// The new layout is in place before the event is queued, so whoever handles DisplayChanged already
// reads it from Monitors().
void HeadlessBackend::ChangeDisplays(std::vector<MonitorDescription> monitors) {
    monitors_ = std::move(monitors);
    BackendEvent event;
    event.kind = EventKind::DisplayChanged;
    Push(event);
}

void HeadlessBackend::SetDoubleClick(UINT milliseconds, SIZE size) {
    doubleClickTime_ = milliseconds;
    doubleClickSize_ = size;
}

NativeWindowId HeadlessBackend::AddForeignWindow(const ForeignWindowSpec& spec) {
    const NativeWindowId id = nextId_++;
    foreign_[id] = Foreign{spec};
    // Must follow the insertion into foreign_, because PlaceInStack looks up the topmost flag
    // there.
    PlaceInStack(id, 0);
    return id;
}

void HeadlessBackend::UpdateForeignWindow(NativeWindowId id, const ForeignWindowSpec& spec) {
    auto it = foreign_.find(id);
    if (it == foreign_.end()) return;
    // Compared before the old spec is overwritten. A new title, rect or state keeps the window's
    // place; only a change of band moves it, to the top of the new band.
    const bool bandChanged = it->second.spec.topmost != spec.topmost;
    it->second.spec = spec;
    if (bandChanged) PlaceInStack(id, 0);
}

void HeadlessBackend::RemoveForeignWindow(NativeWindowId id) {
    foreign_.erase(id);
    std::erase(stack_, id);
    // No other window inherits the focus. Until something is activated, keys are logged with
    // window 0 unless the keyboard is grabbed.
    if (foreground_ == id) foreground_ = 0;
}

std::optional<ForeignWindowSpec> HeadlessBackend::ForeignWindow(NativeWindowId id) {
    auto it = foreign_.find(id);
    if (it == foreign_.end()) return std::nullopt;
    return it->second.spec;
}

// PlaceInStack decides the band from this flag, so callers must store a new topmost value before
// they restack. Unknown ids count as not topmost.
bool HeadlessBackend::IsTopmost(NativeWindowId id) const {
    if (auto it = own_.find(id); it != own_.end()) return it->second.state.topmost;
    if (auto it = foreign_.find(id); it != foreign_.end()) return it->second.spec.topmost;
    return false;
}

// Below `above` (0: at the top of the window's band); topmost windows stay
// above all others.
void HeadlessBackend::PlaceInStack(NativeWindowId id, NativeWindowId above) {
    // Removed first, so that the window is not found as its own neighbour and the iterators taken
    // below stay valid until the insertion.
    std::erase(stack_, id);
    const bool topmost = IsTopmost(id);
    auto bandStart = stack_.begin();
    if (!topmost) {
        bandStart = std::find_if(stack_.begin(), stack_.end(), [this](NativeWindowId w) { return !IsTopmost(w); });
    }
    auto position = bandStart;
    // With T1 and T2 topmost and the stack T1, T2, A, B, placing normal C below A gives T1, T2, A,
    // C, B. Placing it below T1 would break the bands, so it goes to the start of its own: T1, T2,
    // C, A, B. An `above` that isn't in the stack also means the top of the band.
    if (above) {
        auto it = std::find(stack_.begin(), stack_.end(), above);
        if (it != stack_.end() && IsTopmost(above) == topmost) position = it + 1;
        if (it != stack_.end() && IsTopmost(above) && !topmost) position = bandStart;
    }
    stack_.insert(position, id);
}

// Input.

bool HeadlessBackend::Covers(NativeWindowId id, POINT p) const {
    // Hidden and minimized windows keep their place in stack_ but cover nothing, so the pointer
    // reaches what lies beneath.
    if (auto it = own_.find(id); it != own_.end()) {
        const auto& s = it->second.state;
        return s.visible && !s.minimized && Contains(s.rect, p);
    }
    if (auto it = foreign_.find(id); it != foreign_.end()) {
        const auto& s = it->second.spec;
        return s.visible && !s.minimized && Contains(FrameOf(s), p);
    }
    return false;
}

// Only our own windows can let the pointer through; a foreign window takes it wherever its frame
// covers the point.
bool HeadlessBackend::AcceptsPointer(NativeWindowId id) const {
    auto it = own_.find(id);
    return it == own_.end() || !it->second.state.inputTransparent;
}

NativeWindowId HeadlessBackend::TopWindowAt(POINT p) const {
    for (NativeWindowId id : stack_) {
        if (Covers(id, p) && AcceptsPointer(id)) return id;
    }
    return 0;
}

// Picks the receiver in this order: the window that holds the implicit grab, unless the pointer is
// grabbed explicitly; then our window under the pointer; then the explicit grab, with window 0.
// Whatever is left goes to the forwarded log.
void HeadlessBackend::DeliverPointer(EventKind kind, MouseButton button, int wheelDelta) {
    BackendEvent event;
    event.kind = kind;
    event.position = pointer_;
    event.button = button;
    event.wheelDelta = wheelDelta;
    NativeWindowId under = TopWindowAt(pointer_);
    const bool ownUnder = own_.count(under) != 0;
    NativeWindowId target = ownUnder ? under : 0;
    if (pointerOwner_ && !pointerGrab_) target = pointerOwner_;  // the press's implicit grab
    // PressButton has already counted this press, so 1 means it is the first button. Left pressed
    // on A makes A the owner; right pressed over B then counts 2 and still goes to A.
    if (kind == EventKind::ButtonDown && buttonsDown_ == 1) pointerOwner_ = target;
    // Cleared only after the target was chosen, so the last release still reaches the window where
    // the press began, even when the pointer has left it.
    if (kind == EventKind::ButtonUp && buttonsDown_ == 0) pointerOwner_ = 0;
    if (!target && !pointerGrab_) {
        // Sent once, when the pointer passes from our windows to something else. Moving straight
        // from one of our windows to another sends no PointerLeft; the next event simply names the
        // new window.
        if (lastPointerWindow_) {
            BackendEvent left;
            left.kind = EventKind::PointerLeft;
            left.window = lastPointerWindow_;
            left.position = pointer_;
            Push(left);
            lastPointerWindow_ = 0;
        }
        event.window = under;
        // Logged events bypass Push, which would otherwise stamp the time.
        event.time = Now();
        forwarded_.push_back(event);
        // Clicking another program's window gives it the focus.
        if (kind == EventKind::ButtonDown && under && foreign_.count(under)) ActivateForeign(under);
        return;
    }
    event.window = target;
    // Window 0 with grabbed set marks an event that arrives only because of the explicit grab.
    // Over one of our windows a grabbed pointer reports that window as usual.
    event.grabbed = target == 0;
    lastPointerWindow_ = target;
    Push(event);
}

void HeadlessBackend::MovePointer(POINT position) {
    // Stored first, because DeliverPointer takes both the event's position and the hit test from
    // pointer_.
    pointer_ = position;
    DeliverPointer(EventKind::PointerMove, MouseButton::None, 0);
}

void HeadlessBackend::PressButton(MouseButton button) {
    // Counted before delivery, which recognises the first press by a count of 1.
    ++buttonsDown_;
    // Buttons share the set with the keys, so IsKeyPhysicallyDown(1) answers for the left button
    // and 2 for the right; any other button is recorded as 4.
    keysDown_.insert(static_cast<UINT>(button == MouseButton::Left ? 1 : button == MouseButton::Right ? 2 : 4));
    DeliverPointer(EventKind::ButtonDown, button, 0);
}

void HeadlessBackend::ReleaseButton(MouseButton button) {
    // A release without a press stays at 0. A negative count would keep the next press from being
    // seen as the first, and it would get no implicit grab.
    buttonsDown_ = std::max(0, buttonsDown_ - 1);
    keysDown_.erase(static_cast<UINT>(button == MouseButton::Left ? 1 : button == MouseButton::Right ? 2 : 4));
    DeliverPointer(EventKind::ButtonUp, button, 0);
}

void HeadlessBackend::Click(POINT position, MouseButton button) {
    MovePointer(position);
    PressButton(button);
    ReleaseButton(button);
}

void HeadlessBackend::Wheel(int delta, bool horizontal) {
    DeliverPointer(horizontal ? EventKind::HorizontalWheel : EventKind::Wheel, MouseButton::None, delta);
}

// Keys follow the focus, not the pointer. With one of our windows in front, it gets the event;
// otherwise a keyboard grab delivers it with window 0 and grabbed set, and without a grab it is
// only logged.
void HeadlessBackend::DeliverKey(EventKind kind, UINT vk, std::wstring text, UINT scanCode, bool extended) {
    BackendEvent event;
    event.kind = kind;
    event.virtualKey = vk;
    event.scanCode = scanCode;
    event.extendedKey = extended;
    event.text = std::move(text);
    event.position = pointer_;
    const bool ownFocus = own_.count(foreground_) != 0;
    if (!ownFocus && !keyboardGrab_) {
        event.window = foreground_;
        event.time = Now();
        forwarded_.push_back(event);
        return;
    }
    event.window = ownFocus ? foreground_ : 0;
    event.grabbed = !ownFocus;
    Push(event);
}

void HeadlessBackend::PressKey(UINT virtualKey, std::wstring text, UINT scanCode, bool extended) {
    // Pressing a key that is already down changes nothing in the set but delivers another KeyDown,
    // which is how a test can imitate auto-repeat.
    keysDown_.insert(virtualKey);
    DeliverKey(EventKind::KeyDown, virtualKey, std::move(text), scanCode, extended);
}

void HeadlessBackend::ReleaseKey(UINT virtualKey, UINT scanCode, bool extended) {
    keysDown_.erase(virtualKey);
    DeliverKey(EventKind::KeyUp, virtualKey, {}, scanCode, extended);
}

void HeadlessBackend::TapKey(UINT virtualKey, std::wstring text) {
    PressKey(virtualKey, std::move(text));
    ReleaseKey(virtualKey);
}

// The whole string travels in one Text event. No key events go with it and keysDown_ stays as it
// is.
void HeadlessBackend::TypeText(const std::wstring& text) {
    BackendEvent event;
    event.kind = EventKind::Text;
    event.text = text;
    event.window = foreground_;
    if (!own_.count(foreground_)) {
        forwarded_.push_back(event);
        return;
    }
    Push(event);
}

// Call it without mutex_ held, since Push takes that lock. Only a window of ours that loses the
// focus hears of it; activating the window that already has it does nothing.
void HeadlessBackend::SetForegroundLocked(NativeWindowId id) {
    if (foreground_ == id) return;
    const NativeWindowId old = foreground_;
    foreground_ = id;
    if (old && own_.count(old)) {
        BackendEvent event;
        event.kind = EventKind::FocusOut;
        event.window = old;
        Push(event);
    }
}

void HeadlessBackend::ActivateForeign(NativeWindowId id) {
    if (!foreign_.count(id)) return;
    SetForegroundLocked(id);
    PlaceInStack(id, 0);
}

// This only asks: the window stays until DestroyNativeWindow is called for it.
void HeadlessBackend::RequestClose(NativeWindowId window) {
    BackendEvent event;
    event.kind = EventKind::CloseRequest;
    event.window = window;
    Push(event);
}

// Unlike SetNativeWindowRect, which changes the rect silently, this also reports the new rect,
// because here the change comes from outside the program.
void HeadlessBackend::MoveByWindowManager(NativeWindowId window, const RECT& rect) {
    auto it = own_.find(window);
    if (it == own_.end()) return;
    it->second.state.rect = rect;
    BackendEvent event;
    event.kind = EventKind::Configured;
    event.window = window;
    event.rect = rect;
    Push(event);
}

// Reading.

std::optional<HeadlessWindowState> HeadlessBackend::WindowState(NativeWindowId window) {
    auto it = own_.find(window);
    if (it == own_.end()) return std::nullopt;
    return it->second.state;
}

// Ids only grow and the map is sorted by them, so the windows come in order of creation, hidden
// ones included.
std::vector<NativeWindowId> HeadlessBackend::OwnWindows() {
    std::vector<NativeWindowId> ids;
    for (const auto& [id, own] : own_) ids.push_back(id);
    return ids;
}

cairo_surface_t* HeadlessBackend::PresentedPixels(NativeWindowId window) {
    auto it = own_.find(window);
    if (it == own_.end() || !it->second.presented) return nullptr;
    cairo_surface_t* source = it->second.presented;
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(source),
                                                       cairo_image_surface_get_height(source));
    cairo_t* cr = cairo_create(copy);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return copy;
}

std::uint32_t HeadlessBackend::PresentedPixel(NativeWindowId window, int x, int y) {
    auto it = own_.find(window);
    if (it == own_.end()) return 0;
    return ReadPixel(it->second.presented, x, y);
}

// Composes the whole stack into a 1 by 1 surface for each call, so checking many points is cheaper
// on one GrabScreen. When the grab fails the result is 0.
std::uint32_t HeadlessBackend::ScreenPixel(POINT position) {
    cairo_surface_t* grab = GrabScreen(RECT{position.x, position.y, position.x + 1, position.y + 1});
    const std::uint32_t pixel = ReadPixel(grab, 0, 0);
    cairo_surface_destroy(grab);
    return pixel;
}

std::vector<BackendEvent> HeadlessBackend::ForwardedInputLog() { return forwarded_; }

void HeadlessBackend::ClearForwardedInputLog() { forwarded_.clear(); }

void HeadlessBackend::SetForeignClipboard(std::optional<ForeignClipboard> contents) {
    foreignClipboard_ = std::move(contents);
    // Only one side owns the clipboard at a time. Passing nothing takes away the foreign contents
    // but leaves our own offer alone.
    if (foreignClipboard_) clipboard_.reset();
}

std::shared_ptr<ClipboardSource> HeadlessBackend::OfferedClipboard() { return clipboard_; }

// Backend: windows.

NativeWindowId HeadlessBackend::CreateNativeWindow(const NativeWindowSpec& spec) {
    const NativeWindowId id = nextId_++;
    Own own;
    own.state.spec = spec;
    own.state.rect = spec.rect;
    own.state.topmost = spec.topmost;
    own.state.inputTransparent = spec.inputTransparent;
    own.state.title = spec.title;
    // Stored before PlaceInStack, which reads the topmost flag from own_. The window starts
    // hidden, yet already has its place at the top of its band.
    own_[id] = own;
    PlaceInStack(id, 0);
    return id;
}

void HeadlessBackend::DestroyNativeWindow(NativeWindowId window) {
    auto it = own_.find(window);
    if (it == own_.end()) return;
    if (it->second.presented) cairo_surface_destroy(it->second.presented);
    own_.erase(it);
    std::erase(stack_, window);
    // Every member that could still name the window is cleared, so no later input or DragLeave is
    // addressed to it. Events already queued for it stay in the queue.
    if (foreground_ == window) foreground_ = 0;
    if (pointerOwner_ == window) pointerOwner_ = 0;
    if (lastPointerWindow_ == window) lastPointerWindow_ = 0;
    if (drag_ && drag_->over == window) drag_->over = 0;
}

void HeadlessBackend::SetNativeWindowRect(NativeWindowId window, const RECT& rect) {
    if (auto it = own_.find(window); it != own_.end()) it->second.state.rect = rect;
}

void HeadlessBackend::SetNativeWindowTitle(NativeWindowId window, const std::wstring& title) {
    if (auto it = own_.find(window); it != own_.end()) it->second.state.title = title;
}

void HeadlessBackend::SetNativeWindowTopmost(NativeWindowId window, bool topmost) {
    auto it = own_.find(window);
    // Setting the same value again must not restack, or the window would jump to the top of its
    // band. A window that stops being topmost lands just below the remaining topmost ones.
    if (it == own_.end() || it->second.state.topmost == topmost) return;
    it->second.state.topmost = topmost;
    PlaceInStack(window, 0);
}

void HeadlessBackend::SetNativeWindowInputTransparent(NativeWindowId window, bool transparent) {
    if (auto it = own_.find(window); it != own_.end()) it->second.state.inputTransparent = transparent;
}

void HeadlessBackend::SetNativeWindowOpacity(NativeWindowId window, BYTE alpha) {
    if (auto it = own_.find(window); it != own_.end()) it->second.state.opacity = alpha;
}

// Only recorded: no frame of a window manager resizes a headless window.
void HeadlessBackend::SetNativeWindowSizeLimits(NativeWindowId window, SIZE minimum, SIZE maximum) {
    auto it = own_.find(window);
    if (it == own_.end()) return;
    it->second.state.minimumSize = minimum;
    it->second.state.maximumSize = maximum;
}

// Showing doesn't raise the window or end its minimized state. Hiding the window in front leaves
// no foreground window, and no focus event is sent in either case.
void HeadlessBackend::ShowNativeWindow(NativeWindowId window, bool visible, bool activate) {
    auto it = own_.find(window);
    if (it == own_.end()) return;
    it->second.state.visible = visible;
    if (visible && activate) foreground_ = window;
    if (!visible && foreground_ == window) foreground_ = 0;
}

void HeadlessBackend::MinimizeNativeWindow(NativeWindowId window, bool minimized) {
    if (auto it = own_.find(window); it != own_.end()) it->second.state.minimized = minimized;
}

void HeadlessBackend::MaximizeNativeWindow(NativeWindowId window, bool maximized) {
    // Only the flag changes; the rect stays until someone sets it.
    if (auto it = own_.find(window); it != own_.end()) it->second.state.maximized = maximized;
}

void HeadlessBackend::RestackNativeWindow(NativeWindowId window, NativeWindowId above) {
    if (own_.count(window)) PlaceInStack(window, above);
}

void HeadlessBackend::LowerNativeWindowToBottom(NativeWindowId window) {
    if (!own_.count(window)) return;
    std::erase(stack_, window);
    // A topmost window sinks only to the end of its band: with T1 and T2 topmost, lowering T1 in
    // T1, T2, A gives T2, T1, A.
    if (IsTopmost(window)) {
        auto end = std::find_if(stack_.begin(), stack_.end(), [this](NativeWindowId w) { return !IsTopmost(w); });
        stack_.insert(end, window);
        return;
    }
    stack_.push_back(window);
}

void HeadlessBackend::ActivateNativeWindow(NativeWindowId window) {
    // Gives the focus without raising the window and without a FocusOut for the one that had it.
    if (own_.count(window)) foreground_ = window;
}

NativeWindowId HeadlessBackend::ForegroundWindow(bool* own) {
    if (own) *own = own_.count(foreground_) != 0;
    return foreground_;
}

void HeadlessBackend::PresentNativeWindow(NativeWindowId window, cairo_surface_t* backing, const RECT& damage) {
    auto it = own_.find(window);
    if (it == own_.end() || !backing) return;
    Own& own = it->second;
    const int w = cairo_image_surface_get_width(backing);
    const int h = cairo_image_surface_get_height(backing);
    // A new size drops the old pixels and starts from a transparent surface, on which only the
    // damaged part is then painted. After a resize the damage must therefore span the whole
    // window.
    if (!own.presented || cairo_image_surface_get_width(own.presented) != w ||
        cairo_image_surface_get_height(own.presented) != h) {
        if (own.presented) cairo_surface_destroy(own.presented);
        own.presented = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    }
    cairo_t* cr = cairo_create(own.presented);
    // SOURCE replaces pixels along with their alpha. Cairo's default would blend translucent parts
    // over the previous frame and let it shine through.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, damage.left, damage.top, damage.right - damage.left, damage.bottom - damage.top);
    cairo_clip(cr);
    cairo_set_source_surface(cr, backing, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    ++own.state.presentCount;
}

void HeadlessBackend::SetNativeWindowCursor(NativeWindowId window, const CursorImage& cursor) {
    if (auto it = own_.find(window); it != own_.end()) it->second.state.cursor = cursor;
}

POINT HeadlessBackend::CursorPosition() { return pointer_; }

// Goes the same way as a user's movement, so the program receives a PointerMove for its own warp.
void HeadlessBackend::SetCursorPosition(POINT position) { MovePointer(position); }

bool HeadlessBackend::IsKeyPhysicallyDown(UINT virtualKey) { return keysDown_.count(virtualKey) != 0; }

// Backend: events.

bool HeadlessBackend::NextEvent(BackendEvent& event) {
    // Never waits; when the queue is empty it leaves `event` untouched.
    std::lock_guard lock(mutex_);
    if (events_.empty()) return false;
    event = std::move(events_.front());
    events_.pop_front();
    return true;
}

bool HeadlessBackend::Wait(std::optional<std::uint32_t> timeoutMilliseconds) {
    std::unique_lock lock(mutex_);
    // Checked before sleeping and after every wake-up, so an event or a Wake that came before the
    // call ends it at once, and a spurious wake-up doesn't.
    auto ready = [this] { return woken_ || !events_.empty(); };
    bool got = true;
    if (timeoutMilliseconds) {
        got = signal_.wait_for(lock, std::chrono::milliseconds(*timeoutMilliseconds), ready);
    } else {
        signal_.wait(lock, ready);
    }
    // Several Wake calls before one Wait count as a single one. Queued events are not consumed
    // here, so Wait keeps returning at once until NextEvent has emptied the queue.
    woken_ = false;
    return got;
}

void HeadlessBackend::Wake() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so it can't slip in between a waiter's check and its sleep and be
        // missed.
        woken_ = true;
    }
    signal_.notify_all();
}

bool HeadlessBackend::GrabKeyboard(bool grab) {
    // Just a flag for DeliverKey to read; the grab always succeeds.
    keyboardGrab_ = grab;
    return true;
}

bool HeadlessBackend::GrabPointer(bool grab) {
    pointerGrab_ = grab;
    return true;
}

void HeadlessBackend::ForwardInput(const BackendEvent& event) {
    BackendEvent copy = event;
    // An event addressed to us or to no window is logged for the top window that accepts the
    // pointer at its position, or 0 for the desktop. Nothing is queued.
    if (!copy.window || own_.count(copy.window)) copy.window = TopWindowAt(copy.position);
    forwarded_.push_back(copy);
}

// Backend: screen.

std::vector<MonitorDescription> HeadlessBackend::Monitors() { return monitors_; }

void HeadlessBackend::ComposeInto(cairo_t* cr, const RECT& area) {
    // From here on everything is drawn in screen coordinates. For an area starting at x = -1920
    // the shift is +1920, so that column lands at 0 on the surface.
    cairo_translate(cr, -area.left, -area.top);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    for (const auto& m : monitors_) {
        SetSource(cr, desktopColor_);
        cairo_rectangle(cr, m.rect.left, m.rect.top, m.rect.right - m.rect.left, m.rect.bottom - m.rect.top);
        cairo_fill(cr);
    }
    // stack_ is top first, so it is painted from its end and higher windows cover lower ones.
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        if (auto f = foreign_.find(*it); f != foreign_.end()) {
            const auto& spec = f->second.spec;
            if (!spec.visible || spec.minimized) continue;
            const RECT frame = FrameOf(spec);
            SetSource(cr, spec.color);
            cairo_rectangle(cr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
            cairo_fill(cr);
            continue;
        }
        auto o = own_.find(*it);
        // An own window that has presented nothing yet is left out of the picture, although it
        // already catches the pointer if visible.
        if (o == own_.end() || !o->second.presented || !o->second.state.visible || o->second.state.minimized) continue;
        const auto& state = o->second.state;
        cairo_save(cr);
        cairo_rectangle(cr, state.rect.left, state.rect.top, state.rect.right - state.rect.left,
                        state.rect.bottom - state.rect.top);
        // Pixels beyond the window's current rect are cut off, as after a shrink that hasn't been
        // presented yet. The save and restore around it keep this clip from the next window.
        cairo_clip(cr);
        cairo_set_source_surface(cr, o->second.presented, state.rect.left, state.rect.top);
        cairo_paint_with_alpha(cr, state.opacity / 255.0);
        cairo_restore(cr);
    }
    // Parts of the screen that no monitor shows are black, whatever lies there.
    cairo_set_source_rgb(cr, 0, 0, 0);
    // With the even-odd rule a point is filled when an odd number of rectangles hold it: outside
    // the monitors only the area does, inside one monitor it is two. This relies on monitors that
    // don't overlap.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
    for (const auto& m : monitors_) {
        // A monitor beside the area yields an inverted rect: area 0 to 100 and monitor 1920 to
        // 3840 give left 1920 and right 100, which IsEmpty drops.
        RECT r{std::max(m.rect.left, area.left), std::max(m.rect.top, area.top), std::min(m.rect.right, area.right),
               std::min(m.rect.bottom, area.bottom)};
        if (!IsEmpty(r)) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    cairo_fill(cr);
}

// The caller destroys the surface. An empty or inverted rect gives a surface with a side of 0 and
// nothing painted; null comes back only when cairo can't create one.
cairo_surface_t* HeadlessBackend::GrabScreen(const RECT& rect) {
    const int w = std::max(0, static_cast<int>(rect.right - rect.left));
    const int h = std::max(0, static_cast<int>(rect.bottom - rect.top));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    if (w == 0 || h == 0) return surface;
    cairo_t* cr = cairo_create(surface);
    ComposeInto(cr, rect);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

bool HeadlessBackend::DescribeScreenWindow(NativeWindowId id, ScreenWindow& w) const {
    // Reset first, so fields that a branch doesn't set, such as processId for our own windows,
    // don't keep values from an earlier use.
    w = ScreenWindow{};
    w.id = id;
    if (auto f = foreign_.find(id); f != foreign_.end()) {
        const auto& spec = f->second.spec;
        w.own = false;
        w.rect = spec.rect;
        w.frameBounds = FrameOf(spec);
        w.title = spec.title;
        w.className = spec.className;
        w.visible = spec.visible;
        w.minimized = spec.minimized;
        w.maximized = spec.maximized;
        w.topmost = spec.topmost;
        w.processId = spec.processId;
        return true;
    }
    if (auto o = own_.find(id); o != own_.end()) {
        const auto& state = o->second.state;
        w.own = true;
        w.rect = w.frameBounds = state.rect;
        w.title = state.title;
        w.className = state.spec.className;
        w.visible = state.visible;
        w.minimized = state.minimized;
        w.maximized = state.maximized;
        w.topmost = state.topmost;
        return true;
    }
    return false;
}

// Hidden and minimized windows are listed too; callers have to check the flags.
std::vector<ScreenWindow> HeadlessBackend::ScreenWindows() {
    std::vector<ScreenWindow> windows;
    for (NativeWindowId id : stack_) {
        ScreenWindow w;
        if (DescribeScreenWindow(id, w)) windows.push_back(std::move(w));
    }
    return windows;
}

bool HeadlessBackend::ScreenWindowOf(NativeWindowId window, ScreenWindow& out) {
    if (std::find(stack_.begin(), stack_.end(), window) == stack_.end()) return false;
    return DescribeScreenWindow(window, out);
}

bool HeadlessBackend::ShowForeignWindow(NativeWindowId window, int showCommand) {
    auto it = foreign_.find(window);
    if (it == foreign_.end()) return false;
    auto& spec = it->second.spec;
    // The values are those of the Win32 SW_ commands. Minimising keeps the maximized flag, while 1
    // and 9 clear both states. Any other command only makes the window visible. Neither focus nor
    // stacking changes.
    switch (showCommand) {
        case 0: spec.visible = false; break;                                     // SW_HIDE
        case 2: case 6: case 7: spec.visible = true; spec.minimized = true; break;  // minimise
        case 3: spec.visible = true; spec.minimized = false; spec.maximized = true; break;
        case 1: case 9: spec.visible = true; spec.minimized = false; spec.maximized = false; break;
        default: spec.visible = true; break;
    }
    return true;
}

bool HeadlessBackend::RestackForeignWindow(NativeWindowId window, NativeWindowId above, bool topmost) {
    auto it = foreign_.find(window);
    if (it == foreign_.end()) return false;
    // Stored before restacking, so that PlaceInStack already sorts the window into its new band.
    it->second.spec.topmost = topmost;
    PlaceInStack(window, above);
    return true;
}

bool HeadlessBackend::ActivateForeignWindow(NativeWindowId window) {
    if (!foreign_.count(window)) return false;
    SetForegroundLocked(window);
    PlaceInStack(window, 0);
    return true;
}

// Backend: clipboard.

void HeadlessBackend::OfferClipboard(std::shared_ptr<ClipboardSource> source) {
    clipboard_ = std::move(source);
    foreignClipboard_.reset();
}

void HeadlessBackend::StoreClipboard() { ++storeCount_; }

std::optional<ForeignClipboard> HeadlessBackend::ReadForeignClipboard() { return foreignClipboard_; }

std::optional<std::vector<std::uint8_t>> HeadlessBackend::ReadForeignClipboardFormat(ForeignFormat format,
                                                                                     const std::wstring& name) {
    // Logged before the failure check, so ForeignFormatReads() shows failed attempts as well.
    foreignReads_.push_back(format);
    if (foreignReadsFail_) return std::nullopt;
    return Backend::ReadForeignClipboardFormat(format, name);
}

HeadlessBackend& InstallHeadlessBackend() {
    auto backend = std::make_unique<HeadlessBackend>();
    // Taken before the move, which leaves `backend` empty. The reference is good only as long as
    // the installed backend lives.
    HeadlessBackend& ref = *backend;
    InstallBackend(std::move(backend));
    return ref;
}

}  // namespace platform

namespace platform {

// Drags of other programs.

NativeWindowId HeadlessBackend::DropWindowAt(POINT p) const {
    // Only the top window counts: if it is foreign or doesn't accept drops, the answer is 0, even
    // when a window of ours below it would accept.
    const NativeWindowId under = TopWindowAt(p);
    auto it = own_.find(under);
    return it != own_.end() && it->second.state.acceptsDrops ? under : 0;
}

// Needs a running drag, and drag_->over must already name the receiver. The data is shared, so
// queued events keep it after the drag has ended.
void HeadlessBackend::DeliverDrag(EventKind kind) {
    BackendEvent event;
    event.kind = kind;
    event.window = drag_->over;
    event.position = pointer_;
    event.dragId = drag_->id;
    event.dropEffects = drag_->allowed;
    event.drag = kind == EventKind::Drop ? drag_->contents : drag_->offer;
    Push(std::move(event));
}

std::uint64_t HeadlessBackend::StartDrag(DragData contents, DWORD allowedEffects, POINT at) {
    // A drag still running is ended first, so its window gets DragLeave before the new drag can
    // enter.
    CancelDrag();
    contents.offersFiles = contents.offersFiles || !contents.files.empty();
    contents.offersPng = contents.offersPng || !contents.png.empty();
    contents.offersDib = contents.offersDib || !contents.dib.empty();
    contents.offersText = contents.offersText || contents.text.has_value();
    contents.complete = true;
    // Carries the flags only, copied before the contents are moved away below. A file list thus
    // shows up as offersFiles, without the names, until the drop.
    DragData offer;
    offer.offersFiles = contents.offersFiles;
    offer.offersPng = contents.offersPng;
    offer.offersDib = contents.offersDib;
    offer.offersText = contents.offersText;
    Drag drag;
    drag.id = nextDragId_++;
    drag.offer = std::make_shared<const DragData>(std::move(offer));
    drag.contents = std::make_shared<const DragData>(std::move(contents));
    drag.allowed = allowedEffects;
    drag_ = std::move(drag);
    // Sends the DragEnter at once if the drag starts over an accepting window of ours.
    MoveDrag(at);
    return drag_->id;
}

void HeadlessBackend::MoveDrag(POINT at) {
    if (!drag_) return;
    pointer_ = at;
    const NativeWindowId next = DropWindowAt(at);
    const NativeWindowId was = drag_->over;
    // Must come before `over` changes, because DeliverDrag addresses that window. Going from A to
    // B sends DragLeave to A and then DragEnter to B; staying on B sends DragOver.
    if (was && was != next) DeliverDrag(EventKind::DragLeave);
    drag_->over = next;
    if (next) DeliverDrag(was == next ? EventKind::DragOver : EventKind::DragEnter);
}

void HeadlessBackend::DropDrag() {
    if (!drag_) return;
    // Goes to the window found by the last move. The Drop is the final event there, with no
    // DragLeave after it; over no accepting window the drag just ends.
    if (drag_->over) DeliverDrag(EventKind::Drop);
    drag_.reset();
}

void HeadlessBackend::CancelDrag() {
    if (!drag_) return;
    if (drag_->over) DeliverDrag(EventKind::DragLeave);
    drag_.reset();
}

// Answers are kept after the drag has ended; an id without any gives an empty list.
std::vector<DWORD> HeadlessBackend::DragAnswers(std::uint64_t dragId) const {
    auto it = dragAnswers_.find(dragId);
    return it == dragAnswers_.end() ? std::vector<DWORD>{} : it->second;
}

void HeadlessBackend::SetNativeWindowAcceptsDrops(NativeWindowId window, bool accept) {
    // A drag already over the window notices at its next MoveDrag, which looks up the receiver
    // again and sends DragLeave if the window no longer accepts.
    if (auto it = own_.find(window); it != own_.end()) it->second.state.acceptsDrops = accept;
}

void HeadlessBackend::AnswerDrag(std::uint64_t dragId, DWORD effect) { dragAnswers_[dragId].push_back(effect); }

}  // namespace platform
