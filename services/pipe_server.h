#pragma once

// The server side of a message-mode named pipe: one thread serves eight
// overlapped instances, each reading one request and writing its answer
// in turn. Parsing and answering are the derived class's; its virtual
// operations run on the server thread.

#include "platform/win/file.h"
#include "platform/win/types.h"
#include "services/pipe_frame.h"
#include "services/sync_wrappers.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Pipes {

class ServerPipe : public Thread {
public:
    static constexpr DWORD kInstances = 8;

    ServerPipe();
    // Stops and joins the thread.
    ~ServerPipe() override;

    DWORD Run() override;
    virtual bool ParseRequest(const std::uint8_t* data, std::uint32_t size, std::shared_ptr<void>& request);
    // size holds the buffer's capacity in and the answer's size out.
    virtual bool HandleRequest(std::uint8_t* buffer, std::uint32_t* size, const std::shared_ptr<void>& request);
    virtual std::wstring GetPipeName();
    // Called on the server thread once every instance waits for a client.
    virtual void OnStarted();

    void Stop();

protected:
    // Derived classes call it first in their destructors, since Run calls their overrides.
    void StopAndJoin();

private:
    enum class State { Connecting = 0, Reading = 1, Writing = 2 };

    struct Instance {
        OVERLAPPED overlapped{};
        HANDLE pipe = INVALID_HANDLE_VALUE;
        std::array<std::uint8_t, kPipeBufferSize> readBuffer{};
        DWORD readCount = 0;
        std::array<std::uint8_t, kPipeBufferSize> writeBuffer{};
        DWORD writeCount = 0;
        State state = State::Connecting;
        bool pending = false;
    };

    bool CreateInstances();
    void CloseInstances();
    // False when the server has to end.
    bool Serve(Instance& instance);
    bool CompletePending(Instance& instance);
    void StartRead(Instance& instance);
    void StartWrite(Instance& instance);
    void ProcessRequest(Instance& instance);
    void ReconnectInstance(Instance& instance, bool first = false);

    Event stop_;
    std::array<Instance, kInstances> instances_;
    std::array<HANDLE, kInstances + 1> waits_{};
};

}  // namespace Pipes
