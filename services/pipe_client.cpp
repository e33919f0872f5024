/*
 * Performs one exchange with a pipe server: Transact connects through Open, lets the derived class
 * fill a buffer, sends it, and hands the reply to the derived class in that same buffer.
 */
#include "services/pipe_client.h"

#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/named_pipe.h"
#include "services/pipe_frame.h"

#include <vector>

namespace Pipes {

bool ClientPipe::WriteRequest(std::uint8_t*, std::uint32_t*) { return false; }

bool ClientPipe::ReadResponse(const std::uint8_t*, std::uint32_t) { return false; }

std::wstring ClientPipe::GetPipeName() { return L"Pipes_ClientPipe_GetPipeName"; }

DWORD ClientPipe::GetTimeout() { return 300; }

// A busy pipe is waited for and tried again for as long as the wait succeeds.
HANDLE ClientPipe::Open() {
    for (;;) {
        const std::wstring name = GetPipeName();
        HANDLE pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) return pipe;
        if (GetLastError() != ERROR_PIPE_BUSY) return INVALID_HANDLE_VALUE;
        // A successful wait only means that an instance was free at that moment; another client
        // may take it first, so the loop goes back to CreateFileW.
        if (!WaitNamedPipeW(name.c_str(), GetTimeout())) return INVALID_HANDLE_VALUE;
    }
}

bool ClientPipe::Transact() {
    std::vector<std::uint8_t> buffer(kPipeBufferSize, 0);
    HANDLE pipe = Open();
    if (pipe == INVALID_HANDLE_VALUE) return false;
    DWORD mode = PIPE_READMODE_MESSAGE;
    // A client handle starts in byte mode; message mode makes one ReadFile return one whole
    // response.
    bool ok = SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr) != FALSE;
    std::uint32_t size = kPipeBufferSize;
    DWORD written = 0;
    ok = ok && WriteRequest(buffer.data(), &size) && size <= kPipeBufferSize &&
         WriteFile(pipe, buffer.data(), size, &written, nullptr) && written == size;
    DWORD read = 0;
    ok = ok && ReadFile(pipe, buffer.data(), kPipeBufferSize, &read, nullptr) && ReadResponse(buffer.data(), read);
    CloseHandle(pipe);
    return ok;
}

}  // namespace Pipes
