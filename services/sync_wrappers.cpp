/*
 * Implements the wrappers on one shared handle_ that each derived class closes in its own
 * destructor, because the base never closes it. Waiting goes through WaitableObject::Wait, where
 * true means failure; Mutex adds a count of its holds and their thread on top. Thread runs Run on
 * the object itself, so its destructor joins before it closes the handle.
 */
#include "services/sync_wrappers.h"

#include "platform/win/handle.h"
#include "platform/win/thread.h"

#include <new>

namespace {

void CloseIfSet(HANDLE& handle) {
    if (handle) CloseHandle(handle);
    handle = nullptr;
}

}  // namespace

bool WaitableObject::Wait(DWORD milliseconds) { return WaitForSingleObject(handle_, milliseconds) != WAIT_OBJECT_0; }

Event::~Event() { CloseIfSet(handle_); }

bool Event::Create(bool manualReset, bool initiallySet) {
    // A second Create replaces the event, so the old handle is closed first.
    CloseIfSet(handle_);
    handle_ = CreateEventW(nullptr, manualReset, initiallySet, nullptr);
    return handle_ != nullptr;
}

bool Event::Set() { return SetEvent(handle_) != FALSE; }

WaitableTimer::~WaitableTimer() { CloseIfSet(handle_); }

Mutex::Mutex(const std::wstring& name) { handle_ = CreateMutexW(nullptr, FALSE, name.c_str()); }

Mutex::~Mutex() {
    // Two holds take two releases. Release returns false on a thread other than the holder, which
    // ends the loop instead of spinning.
    while (holds_ > 0 && Release()) {
    }
    CloseIfSet(handle_);
}

bool Mutex::Wait(DWORD milliseconds) {
    const bool failed = WaitableObject::Wait(milliseconds);
    if (failed) return true;
    holder_ = GetCurrentThreadId();
    ++holds_;
    return false;
}

bool Mutex::Release() {
    // Holds taken on another thread can't be given back from here.
    if (holds_ == 0 || holder_ != GetCurrentThreadId()) return false;
    if (!ReleaseMutex(handle_)) return false;
    --holds_;
    return true;
}

Thread::Thread(std::string name) : name_(std::move(name)) {}

Thread::~Thread() {
    Join();
    CloseIfSet(handle_);
    id_ = 0;
}

bool Thread::Start() {
    // The handle stays set after Run returns, so a Thread object can't be started again even when
    // its thread has ended.
    if (handle_) return false;
    unsigned id = 0;
    handle_ = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &Thread::ThreadProc, this, 0, &id));
    id_ = id;
    return handle_ != nullptr;
}

void Thread::Join() {
    // A thread waiting for its own end would never wake, so a call from inside Run returns at
    // once.
    if (handle_ && id_ != GetCurrentThreadId()) WaitForSingleObject(handle_, INFINITE);
}

unsigned Thread::ThreadProc(void* thread) {
    if (!thread) return 0;
    // Run's result becomes the thread's exit code; _endthreadex does not return.
    _endthreadex(static_cast<Thread*>(thread)->Run());
}

CriticalSection::CriticalSection() : section_(new CRITICAL_SECTION) { InitializeCriticalSection(section_); }

CriticalSection::~CriticalSection() {
    DeleteCriticalSection(section_);
    delete section_;
}

void CriticalSection::Lock() { EnterCriticalSection(section_); }

void CriticalSection::Unlock() { LeaveCriticalSection(section_); }
