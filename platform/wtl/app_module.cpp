/*
 * Keeps a map from thread id to message loop behind one mutex: adding and removing act on the
 * calling thread's entry, while lookup takes a thread id. The loops are borrowed pointers, so
 * erasing an entry deletes no loop.
 */
#include "platform/wtl/app_module.h"

#include "platform/win/module.h"

namespace WTL {

HRESULT CAppModule::Init(void*, HINSTANCE instance, const void*) {
    instance_ = instance ? instance : platform::ProgramModule();
    return S_OK;
}

void CAppModule::Term() {
    std::lock_guard lock(lock_);
    loops_.clear();
    instance_ = nullptr;
}

BOOL CAppModule::AddMessageLoop(CMessageLoop* loop) {
    if (!loop) return FALSE;
    std::lock_guard lock(lock_);
    // emplace leaves an existing entry alone, so a second loop for the same thread yields FALSE
    // and the first stays.
    return loops_.emplace(::GetCurrentThreadId(), loop).second;
}

BOOL CAppModule::RemoveMessageLoop() {
    std::lock_guard lock(lock_);
    return loops_.erase(::GetCurrentThreadId()) ? TRUE : FALSE;
}

CMessageLoop* CAppModule::GetMessageLoop(DWORD threadId) const {
    std::lock_guard lock(lock_);
    auto it = loops_.find(threadId);
    return it == loops_.end() ? nullptr : it->second;
}

}  // namespace WTL
