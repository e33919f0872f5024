#pragma once

// One request and one response per connection over a message-mode named
// pipe. A derived class fills the request, reads the response and names
// the pipe.

#include "platform/win/types.h"

#include <cstdint>
#include <string>

namespace Pipes {

class ClientPipe {
public:
    virtual ~ClientPipe() = default;

    // Connects, sends one frame, reads one frame, closes. False when any step failed.
    [[nodiscard]] bool Transact();

    // size holds the buffer's capacity in and the request's size out.
    [[nodiscard]] virtual bool WriteRequest(std::uint8_t* buffer, std::uint32_t* size);
    [[nodiscard]] virtual bool ReadResponse(const std::uint8_t* buffer, std::uint32_t received);
    virtual std::wstring GetPipeName();
    // Milliseconds to wait for a busy pipe before giving up.
    virtual DWORD GetTimeout();

private:
    HANDLE Open();
};

}  // namespace Pipes
