#pragma once

// The user-interface thread's message loop: registered message filters see
// each message before it is translated and dispatched (the last registered
// first), and registered idle handlers run when the queue has run empty
// after a message that can change what the user sees.

#include "platform/win/message.h"

#include <vector>

namespace WTL {

class CMessageFilter {
public:
    virtual ~CMessageFilter() = default;
    // TRUE when the message was consumed.
    virtual BOOL PreTranslateMessage(MSG* pMsg) = 0;
};

class CIdleHandler {
public:
    virtual ~CIdleHandler() = default;
    // TRUE when more idle work is wanted.
    virtual BOOL OnIdle() = 0;
};

class CMessageLoop {
public:
    MSG m_msg{};

    virtual ~CMessageLoop() = default;

    BOOL AddMessageFilter(CMessageFilter* filter);
    BOOL RemoveMessageFilter(CMessageFilter* filter);
    BOOL AddIdleHandler(CIdleHandler* handler);
    BOOL RemoveIdleHandler(CIdleHandler* handler);

    // Runs until WM_QUIT and returns its wParam.
    int Run();

    // The filters, last registered first; TRUE when one consumed it.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Every idle handler once, in registration order.
    virtual BOOL OnIdle(int idleCount);
    // Mouse moves, paints and the caret's system timer leave the screen as
    // it was, so they don't start another idle pass.
    static BOOL IsIdleMessage(const MSG* pMsg);

private:
    // Entries are nulled instead of erased while a pass runs, so a filter or
    // handler may remove itself or others from inside its own call.
    std::vector<CMessageFilter*> filters_;
    std::vector<CIdleHandler*> idleHandlers_;
    int passes_ = 0;

    void Compact();
};

}  // namespace WTL

using WTL::CIdleHandler;
using WTL::CMessageFilter;
using WTL::CMessageLoop;
