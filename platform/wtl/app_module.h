#pragma once

// The application module: the process instance and, per thread, the
// message loop that windows created on that thread register with.

#include "platform/win/thread.h"
#include "platform/wtl/message_loop.h"

#include <map>
#include <mutex>

namespace WTL {

class CAppModule {
public:
    CAppModule() = default;
    CAppModule(const CAppModule&) = delete;
    CAppModule& operator=(const CAppModule&) = delete;

    // The object map and library id of the original shape are not used.
    HRESULT Init(void* objectMap, HINSTANCE instance, const void* libraryId = nullptr);
    void Term();

    HINSTANCE GetModuleInstance() const { return instance_; }
    HINSTANCE GetResourceInstance() const { return instance_; }

    // One loop per thread; FALSE when the thread already has one.
    BOOL AddMessageLoop(CMessageLoop* loop);
    BOOL RemoveMessageLoop();
    // Null when the thread has none.
    CMessageLoop* GetMessageLoop(DWORD threadId = ::GetCurrentThreadId()) const;

private:
    HINSTANCE instance_ = nullptr;
    mutable std::mutex lock_;
    std::map<DWORD, CMessageLoop*> loops_;
};

}  // namespace WTL

using WTL::CAppModule;
