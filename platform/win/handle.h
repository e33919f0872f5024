#pragma once

// Kernel handles. Every HANDLE the layer gives out is an entry of one
// process-wide table; a stale, closed or wrong-kind handle fails the call
// with ERROR_INVALID_HANDLE instead of touching freed memory. Handle values
// are never reused within a process.

#include "platform/win/error.h"
#include "platform/win/types.h"

#include <memory>

struct SECURITY_ATTRIBUTES {
    DWORD nLength = 0;
    LPVOID lpSecurityDescriptor = nullptr;
    BOOL bInheritHandle = FALSE;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

BOOL CloseHandle(HANDLE handle);

// The pseudo handles of the calling process and thread, as on Windows;
// closing them does nothing and succeeds.
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();

namespace platform {

// The base of everything a HANDLE (or HKEY) can refer to.
class KernelObject {
public:
    virtual ~KernelObject() = default;
};

// Adds an object and returns its new handle.
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
// The object of a live handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
// Removes a handle; false with ERROR_INVALID_HANDLE when it is not live.
bool RemoveHandle(HANDLE handle);

// The object of a live handle when it is of kind T, else null with ERROR_INVALID_HANDLE.
template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
    std::shared_ptr<T> object = std::dynamic_pointer_cast<T>(LookupHandle(handle));
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// Removes a handle only when it refers to an object of kind T.
template <typename T>
bool RemoveHandleOf(HANDLE handle) {
    if (!LookupHandleAs<T>(handle)) return false;
    return RemoveHandle(handle);
}

bool IsPseudoHandle(HANDLE handle);

}  // namespace platform
