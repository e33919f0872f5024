#pragma once

// Named pipes in message mode. A pipe "\\.\pipe\NAME" is a Unix domain
// socket of packets in a private 0700 folder under $XDG_RUNTIME_DIR, named
// by a hash of NAME so that any name fits a socket address. Both ends
// check the peer's user id: a server instance drops a client of another
// user and goes on waiting, a client refuses a server of another user
// (ERROR_ACCESS_DENIED). Security attributes are accepted and not used;
// the folder's mode and the peer check take their place.
//
// Overlapped operations on server instances run on a helper thread of the
// instance, which sets the OVERLAPPED's event when done; closing or
// disconnecting the instance cancels them.
//
// CreateFileW, ReadFile, WriteFile and CloseHandle (platform/win/file.h,
// handle.h) reach pipes through the hooks below.

#include "platform/win/file.h"
#include "platform/win/handle.h"
#include "platform/win/types.h"

#include <filesystem>
#include <optional>
#include <string_view>

constexpr DWORD PIPE_ACCESS_INBOUND = 0x00000001;
constexpr DWORD PIPE_ACCESS_OUTBOUND = 0x00000002;
constexpr DWORD PIPE_ACCESS_DUPLEX = 0x00000003;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;
constexpr DWORD PIPE_TYPE_MESSAGE = 0x00000004;
constexpr DWORD PIPE_READMODE_MESSAGE = 0x00000002;
constexpr DWORD PIPE_WAIT = 0x00000000;
constexpr DWORD PIPE_UNLIMITED_INSTANCES = 255;
constexpr DWORD ERROR_PIPE_CONNECTED = 535;
constexpr DWORD ERROR_IO_INCOMPLETE = 996;

// Fails with ERROR_ACCESS_DENIED when the pipe has maxInstances instances
// already, or another process serves the name.
HANDLE CreateNamedPipeW(LPCWSTR name, DWORD openMode, DWORD pipeMode, DWORD maxInstances, DWORD outBufferSize,
                        DWORD inBufferSize, DWORD defaultTimeOut, LPSECURITY_ATTRIBUTES security);
// Without an OVERLAPPED it blocks until a client of this user connects.
BOOL ConnectNamedPipe(HANDLE pipe, LPOVERLAPPED overlapped);
BOOL DisconnectNamedPipe(HANDLE pipe);
// Only message mode is offered, so only PIPE_READMODE_MESSAGE succeeds.
BOOL SetNamedPipeHandleState(HANDLE pipe, DWORD* mode, DWORD* maxCollectionCount, DWORD* collectDataTimeout);
// Waits up to the time-out on the injectable clock; FALSE with
// ERROR_FILE_NOT_FOUND when no server serves the name.
BOOL WaitNamedPipeW(LPCWSTR name, DWORD timeOut);
// ERROR_IO_INCOMPLETE while the operation runs and wait is FALSE.
BOOL GetOverlappedResult(HANDLE handle, LPOVERLAPPED overlapped, DWORD* transferred, BOOL wait);

namespace platform {

// Hooks of the file calls.
bool IsNamedPipeName(std::wstring_view path);
bool IsNamedPipeHandle(HANDLE handle);
HANDLE OpenNamedPipeClient(std::wstring_view name);
BOOL ReadNamedPipe(HANDLE pipe, LPVOID buffer, DWORD size, DWORD* read, LPOVERLAPPED overlapped);
BOOL WriteNamedPipe(HANDLE pipe, LPCVOID buffer, DWORD size, DWORD* written, LPOVERLAPPED overlapped);

// The socket that serves a pipe name, or nullopt when there is no runtime folder.
std::optional<std::filesystem::path> NamedPipeSocketPath(std::wstring_view name);

}  // namespace platform
