/*
 * Pumps one thread's messages and offers them to filters and idle handlers that it doesn't own.
 * Run peeks for an empty queue to start an idle pass, then blocks for a message, shows it to the
 * filters and dispatches it if none took it. Both kinds of pass count themselves in passes_, which
 * makes a removal null its slot until Compact can erase it.
 */
#include "platform/wtl/message_loop.h"

#include "platform/backend/backend.h"

#include <algorithm>

namespace WTL {
namespace {

template <class T>
BOOL AddUnique(std::vector<T*>& list, T* entry) {
    if (!entry || std::find(list.begin(), list.end(), entry) != list.end()) return FALSE;
    list.push_back(entry);
    return TRUE;
}

template <class T>
BOOL RemoveEntry(std::vector<T*>& list, T* entry, bool passRunning) {
    auto it = std::find(list.begin(), list.end(), entry);
    // A null entry is refused by itself, since it would otherwise match a slot already nulled
    // during a pass.
    if (!entry || it == list.end()) return FALSE;
    if (passRunning) {
        *it = nullptr;
    } else {
        list.erase(it);
    }
    return TRUE;
}

}  // namespace

BOOL CMessageLoop::AddMessageFilter(CMessageFilter* filter) { return AddUnique(filters_, filter); }
BOOL CMessageLoop::RemoveMessageFilter(CMessageFilter* filter) { return RemoveEntry(filters_, filter, passes_ > 0); }
BOOL CMessageLoop::AddIdleHandler(CIdleHandler* handler) { return AddUnique(idleHandlers_, handler); }
BOOL CMessageLoop::RemoveIdleHandler(CIdleHandler* handler) {
    return RemoveEntry(idleHandlers_, handler, passes_ > 0);
}

void CMessageLoop::Compact() {
    // Nested passes raise the count above one; only the end of the outermost may shift the slots
    // that others index.
    if (passes_ > 0) return;
    std::erase(filters_, nullptr);
    std::erase(idleHandlers_, nullptr);
}

BOOL CMessageLoop::PreTranslateMessage(MSG* pMsg) {
    ++passes_;
    BOOL consumed = FALSE;
    // Walk by index: a filter may add others while it runs.
    for (std::size_t i = filters_.size(); i-- > 0 && !consumed;) {
        if (i < filters_.size() && filters_[i]) consumed = filters_[i]->PreTranslateMessage(pMsg);
    }
    --passes_;
    Compact();
    return consumed;
}

BOOL CMessageLoop::OnIdle(int) {
    ++passes_;
    // The size is read anew each round, so a handler added by another one still runs in this pass.
    for (std::size_t i = 0; i < idleHandlers_.size(); ++i) {
        if (idleHandlers_[i]) idleHandlers_[i]->OnIdle();
    }
    --passes_;
    Compact();
    // FALSE ends Run's peek loop after a single pass, and the thread then blocks in GetMessageW.
    return FALSE;
}

BOOL CMessageLoop::IsIdleMessage(const MSG* pMsg) {
    switch (pMsg->message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
        case WM_PAINT:
        case WM_SYSTIMER:
            return FALSE;
        default:
            return TRUE;
    }
}

int CMessageLoop::Run() {
    bool idle = true;
    int idleCount = 0;
    for (;;) {
        while (idle && !::PeekMessageW(&m_msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) idle = false;
        }
        BOOL got = ::GetMessageW(&m_msg, nullptr, 0, 0);
        if (got == -1) continue;
        if (!got) break;
        if (!PreTranslateMessage(&m_msg)) {
            ::TranslateMessage(&m_msg);
            ::DispatchMessageW(&m_msg);
        }
        if (IsIdleMessage(&m_msg)) {
            idle = true;
            idleCount = 0;
        }
    }
    // The program's copy must outlive it: the desktop's clipboard manager
    // takes it now, while the display is still open and the loop's thread
    // can answer the manager's requests.
    if (platform::Backend* backend = platform::InstalledBackend()) backend->StoreClipboard();
    // GetMessageW left WM_QUIT in m_msg, so PostQuitMessage(1) makes Run return 1.
    return static_cast<int>(m_msg.wParam);
}

}  // namespace WTL
