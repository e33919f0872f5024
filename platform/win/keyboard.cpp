/*
 * Turns backend key events into key and character messages and keeps two separate views of the
 * keyboard. HandleKeyEvent runs the hooks, updates the live tables in InputState and queues the
 * message for the window that KeyTarget picks. The per-queue keyState changes later, in
 * NoteKeyMessageRetrieved, when the thread takes the message out, so GetKeyState agrees with the
 * message being handled while GetAsyncKeyState reads the live table. TranslateMessage relies on
 * that later state, so it has to run after retrieval and before the next message is taken.
 */
#include "platform/win/hook_chain.h"
#include "platform/win/clock.h"
#include "platform/win/input.h"
#include "platform/win/input_router.h"
#include "platform/win/window_internal.h"

namespace platform {

namespace {

// The generic key Windows puts in key messages for a left or right key.
UINT GenericKey(UINT vk) {
    switch (vk) {
        case VK_LSHIFT:
        case VK_RSHIFT: return VK_SHIFT;
        case VK_LCONTROL:
        case VK_RCONTROL: return VK_CONTROL;
        case VK_LMENU:
        case VK_RMENU: return VK_MENU;
        default: return vk;
    }
}

// The left or right key low-level hooks report for a generic one.
UINT SpecificKey(UINT vk, bool right) {
    // A code that is already left or right falls through unchanged, so `right` matters just for
    // the three generic codes.
    switch (vk) {
        case VK_SHIFT: return right ? VK_RSHIFT : VK_LSHIFT;
        case VK_CONTROL: return right ? VK_RCONTROL : VK_LCONTROL;
        case VK_MENU: return right ? VK_RMENU : VK_LMENU;
        default: return vk;
    }
}

// The right Shift is told by its scan code 0x36, because keyboards do not mark it as extended;
// Ctrl and Alt are told apart by the extended flag.
bool IsRightKey(UINT vk, const BackendEvent& event) {
    if (vk == VK_RSHIFT || vk == VK_RCONTROL || vk == VK_RMENU) return true;
    if (vk == VK_SHIFT) return event.scanCode == 0x36;
    return (vk == VK_CONTROL || vk == VK_MENU) && event.extendedKey;
}

bool IsToggleKey(UINT vk) { return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL; }

// Writes both codes so that a query for either VK_SHIFT or VK_LSHIFT finds the key; the mask keeps
// the index inside the 256 entries.
void SetKey(bool* table, UINT generic, UINT specific, bool down) {
    table[generic & 0xFF] = down;
    table[specific & 0xFF] = down;
}

// Keys go to the focus if it lies in the top-level window the event came to, otherwise to that
// window itself if it is the active one. Null means that no window here should get the key, and
// the caller then forwards the event to the backend.
HWND KeyTarget(const ThreadQueue& queue, const BackendEvent& event) {
    NodePtr root = TopLevelForNative(event.window);
    if (!root) return nullptr;
    if (NodePtr focus = FindWindowNode(queue.focus); focus && RootOf(focus.get()) == root.get()) return focus->handle;
    return queue.active == root->handle ? root->handle : nullptr;
}

}  // namespace

void HandleKeyEvent(ThreadQueue& queue, const BackendEvent& event) {
    InputState& input = Input();
    const bool down = event.kind == EventKind::KeyDown;
    const UINT generic = GenericKey(event.virtualKey);
    const bool right = IsRightKey(event.virtualKey, event);
    const UINT specific = SpecificKey(event.virtualKey, right);
    const bool wasDown = input.asyncDown[generic & 0xFF];
    // For Alt itself the table still holds the state before this event, so the event decides.
    const bool altDown = generic == VK_MENU ? down : input.asyncDown[VK_MENU];
    const bool controlDown = input.asyncDown[VK_CONTROL];
    // Ctrl with Alt counts as ordinary input, since AltGr arrives that way. The last clause covers
    // the release of Alt, where altDown is already false, so that it still becomes WM_SYSKEYUP.
    const bool system = (altDown && !controlDown) || generic == VK_F10 || (generic == VK_MENU && !controlDown);
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);

    KBDLLHOOKSTRUCT hook;
    hook.vkCode = specific;
    hook.scanCode = event.scanCode;
    hook.flags = (event.extendedKey ? LLKHF_EXTENDED : 0) | (altDown ? LLKHF_ALTDOWN : 0) | (down ? 0 : LLKHF_UP);
    hook.time = event.time;
    // A swallowed key leaves the tables untouched and queues nothing, so the hooks must run before
    // SetKey.
    if (RunKeyboardHooks(message, hook)) return;

    SetKey(input.asyncDown, generic, specific, down);
    // Auto-repeat must not flip the lock again, hence the check that the key was up before.
    if (down && !wasDown && IsToggleKey(generic)) input.toggled[generic] = !input.toggled[generic];

    const HWND target = event.window ? KeyTarget(queue, event) : nullptr;
    if (!target) {
        CurrentBackend().ForwardInput(event);
        return;
    }
    MSG m;
    m.hwnd = target;
    m.message = message;
    m.wParam = generic;
    // Packs the standard key lParam: repeat count 1, scan code in bits 16 to 23, extended in 24,
    // Alt in 29, previously down in 30, release in 31. With scan code 0x1E a first press gives
    // 0x001E0001 and the release 0xC01E0001.
    m.lParam = static_cast<LPARAM>(1u | ((event.scanCode & 0xFFu) << 16) | (event.extendedKey ? 1u << 24 : 0u) |
                                   (altDown && system ? 1u << 29 : 0u) | (wasDown || !down ? 1u << 30 : 0u) |
                                   (down ? 0u : 1u << 31));
    m.time = event.time ? event.time : GetTickCount();
    m.pt = input.pointer;
    // Stored plus one so that zero can mean that the backend gave no text; TranslateMessage
    // subtracts it again.
    if (down && !event.text.empty()) m.lPrivate = static_cast<DWORD>(event.text[0]) + 1;
    QueueInput(queue, m);
}

// Text without a key behind it becomes one WM_CHAR for each wchar_t, in order; it is dropped when
// the thread has neither focus nor active window.
void HandleTextEvent(ThreadQueue& queue, const BackendEvent& event) {
    HWND target = queue.focus ? queue.focus : queue.active;
    if (!target) return;
    for (wchar_t c : event.text) {
        MSG m;
        m.hwnd = target;
        m.message = WM_CHAR;
        m.wParam = static_cast<WPARAM>(c);
        m.lParam = 1;
        m.time = event.time ? event.time : GetTickCount();
        QueueInput(queue, m);
    }
}

void NoteKeyMessageRetrieved(ThreadQueue& queue, const MSG& message) {
    BYTE* state = queue.keyState;
    auto set = [state](UINT vk, bool down) {
        // Replaces the down bit and keeps the toggle bit, which changes just on a first press.
        state[vk & 0xFF] = static_cast<BYTE>((state[vk & 0xFF] & 0x01) | (down ? 0x80 : 0));
    };
    if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) {
        const bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
        const bool up = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
        // WM_CHAR and its kin lie in the same range but say nothing about keys.
        if (!down && !up) return;
        const UINT vk = static_cast<UINT>(message.wParam) & 0xFF;
        const bool repeat = (message.lParam >> 30) & 1;
        if (down && !repeat && IsToggleKey(vk)) state[vk] ^= 0x01;
        set(vk, down);
        const bool right = (message.lParam >> 24) & 1;
        const UINT specific = vk == VK_SHIFT ? (((message.lParam >> 16) & 0xFF) == 0x36 ? VK_RSHIFT : VK_LSHIFT)
                                             : SpecificKey(vk, right);
        if (specific != vk) set(specific, down);
        return;
    }
    if (message.message < WM_MOUSEFIRST || message.message > WM_MOUSELAST) return;
    // Mouse messages carry the buttons in wParam and the modifiers in lPrivate, so a key changed
    // while another program had the focus is corrected here.
    const WPARAM flags = message.wParam;
    set(VK_LBUTTON, flags & MK_LBUTTON);
    set(VK_RBUTTON, flags & MK_RBUTTON);
    set(VK_MBUTTON, flags & MK_MBUTTON);
    set(VK_XBUTTON1, flags & MK_XBUTTON1);
    set(VK_XBUTTON2, flags & MK_XBUTTON2);
    set(VK_SHIFT, message.lPrivate & kPrivateShift);
    set(VK_CONTROL, message.lPrivate & kPrivateControl);
    set(VK_MENU, message.lPrivate & kPrivateAlt);
}

namespace {

// The character a key types on a US layout, for keys the backend gave no
// text for; 0 for keys that type nothing.
wchar_t LayoutCharacter(UINT vk, bool shift, bool caps) {
    // Caps Lock and Shift cancel each other out: with both on, 'A' (65) gives 65 + 32 = 97, 'a'.
    // Caps Lock affects letters alone, not digits or punctuation.
    if (vk >= 'A' && vk <= 'Z') return static_cast<wchar_t>((shift != caps) ? vk : vk + 32);
    static const wchar_t shiftedDigits[] = L")!@#$%^&*(";
    if (vk >= '0' && vk <= '9') return shift ? shiftedDigits[vk - '0'] : static_cast<wchar_t>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<wchar_t>('0' + (vk - VK_NUMPAD0));
    switch (vk) {
        case VK_SPACE: return L' ';
        case VK_RETURN: return L'\r';
        case VK_BACK: return 8;
        case VK_TAB: return L'\t';
        case VK_ESCAPE: return 27;
        case VK_MULTIPLY: return L'*';
        case VK_ADD: return L'+';
        case VK_SUBTRACT: return L'-';
        case VK_DECIMAL: return L'.';
        case VK_DIVIDE: return L'/';
        case VK_OEM_1: return shift ? L':' : L';';
        case VK_OEM_PLUS: return shift ? L'+' : L'=';
        case VK_OEM_COMMA: return shift ? L'<' : L',';
        case VK_OEM_MINUS: return shift ? L'_' : L'-';
        case VK_OEM_PERIOD: return shift ? L'>' : L'.';
        case VK_OEM_2: return shift ? L'?' : L'/';
        case VK_OEM_3: return shift ? L'~' : L'`';
        case VK_OEM_4: return shift ? L'{' : L'[';
        case VK_OEM_5: return shift ? L'|' : L'\\';
        case VK_OEM_6: return shift ? L'}' : L']';
        case VK_OEM_7: return shift ? L'"' : L'\'';
        default: return 0;
    }
}

}  // namespace

}  // namespace platform

using namespace platform;

SHORT GetKeyState(int virtualKey) {
    const BYTE value = CurrentQueue().keyState[virtualKey & 0xFF];
    // A key that is down gives 0xFF80, negative as a SHORT, so callers may test `< 0` or the high
    // bit; a held and toggled key gives 0xFF81.
    return static_cast<SHORT>(((value & 0x80) ? 0xFF80 : 0) | (value & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey) {
    const UINT vk = static_cast<UINT>(virtualKey) & 0xFF;
    const bool down = Input().asyncDown[vk] || CurrentBackend().IsKeyPhysicallyDown(vk);
    return static_cast<SHORT>(down ? 0x8000 : 0);
}

BOOL TranslateMessage(const MSG* message) {
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) return FALSE;
    const ThreadQueue& queue = CurrentQueue();
    const bool shift = queue.keyState[VK_SHIFT] & 0x80;
    const bool control = queue.keyState[VK_CONTROL] & 0x80;
    const bool alt = queue.keyState[VK_MENU] & 0x80;
    const bool caps = queue.keyState[VK_CAPITAL] & 0x01;
    const UINT vk = static_cast<UINT>(message->wParam);
    // Text from the backend wins over the US layout table, which is just the fallback.
    wchar_t c = message->lPrivate ? static_cast<wchar_t>(message->lPrivate - 1) : LayoutCharacter(vk, shift, caps);
    // Ctrl with a letter types its control character, as on Windows.
    if (control && !alt && vk >= 'A' && vk <= 'Z') c = static_cast<wchar_t>(vk - 'A' + 1);
    if (control && !alt && c == L'\r') c = L'\n';
    if (!c) return FALSE;
    const UINT charMessage = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // Posted messages are retrieved before input, so the character arrives ahead of the next key.
    PostMessageW(message->hwnd, charMessage, static_cast<WPARAM>(c), message->lParam);
    return TRUE;
}
