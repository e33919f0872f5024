#pragma once

// Owning wrappers over the system's synchronisation objects. None is
// copyable; a failed creation leaves a null handle, and later calls then
// fail through the system call's result.

#include "platform/win/synch.h"
#include "platform/win/types.h"

#include <string>

class WaitableObject {
public:
    WaitableObject() = default;
    virtual ~WaitableObject() = default;
    WaitableObject(const WaitableObject&) = delete;
    WaitableObject& operator=(const WaitableObject&) = delete;

    void SetHandle(HANDLE handle) { handle_ = handle; }
    HANDLE GetHandle() const { return handle_; }
    // True when the wait did not end with the object signalled (time-out,
    // abandonment or failure), false when it was signalled.
    [[nodiscard]] bool Wait(DWORD milliseconds);

protected:
    HANDLE handle_ = nullptr;
};

class Event : public WaitableObject {
public:
    ~Event() override;
    // Makes an unnamed event; false when the system refused.
    [[nodiscard]] bool Create(bool manualReset, bool initiallySet);
    [[nodiscard]] bool Set();
};

class WaitableTimer : public WaitableObject {
public:
    ~WaitableTimer() override;
};

// A named mutex, shared by name with other processes. The wrapper counts
// the holds taken through it and, when destroyed, gives back only those:
// a hold taken through another handle of the same mutex stays.
class Mutex : public WaitableObject {
public:
    explicit Mutex(const std::wstring& name);
    ~Mutex() override;

    // As WaitableObject::Wait (true on failure), and counts the hold.
    [[nodiscard]] bool Wait(DWORD milliseconds);
    // Gives back one hold taken through this wrapper; false when there is none.
    [[nodiscard]] bool Release();

private:
    DWORD holds_ = 0;
    DWORD holder_ = 0;
};

// A thread that runs Run. Destroying a Thread waits for its thread, since
// the thread runs on the object; a derived class whose Run uses its own
// members calls Join in its destructor.
class Thread : public WaitableObject {
public:
    explicit Thread(std::string name = {});
    ~Thread() override;

    virtual DWORD Run() = 0;

    // Starts the thread once; false when it runs already or can't start.
    bool Start();
    DWORD Id() const { return id_; }
    const std::string& Name() const { return name_; }

    static unsigned ThreadProc(void* thread);

protected:
    // Waits until the thread has ended (at once when it never started).
    void Join();

private:
    DWORD id_ = 0;
    std::string name_;
};

// A recursive lock for threads of this process.
class CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Lock();
    void Unlock();

private:
    CRITICAL_SECTION* section_;
};

class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSection& section) : section_(section) { section_.Lock(); }
    ~CriticalSectionLock() { section_.Unlock(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& section_;
};
