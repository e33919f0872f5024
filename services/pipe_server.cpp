/*
 * Runs the server thread as a state machine over overlapped I/O. Run creates the instances, then
 * waits on their events plus the stop event; a signaled instance goes to Serve, which first
 * settles a pending operation and then starts the next read or write. An instance alternates
 * between Reading and Writing while its client stays connected, and a failed transfer sends it
 * through ReconnectInstance to wait for a new client. Stopping sets the stop event and joins; the
 * thread closes the instances itself.
 */
#include "services/pipe_server.h"

#include "services/log.h"

#include "platform/win/error.h"
#include "platform/win/handle.h"
#include "platform/win/named_pipe.h"
#include "platform/win/synch.h"

#include <cstdio>

namespace Pipes {

ServerPipe::ServerPipe() : Thread("pipe server") {
    if (!stop_.Create(true, false)) Log("Error: the pipe server has no stop event");
}

ServerPipe::~ServerPipe() { StopAndJoin(); }

void ServerPipe::StopAndJoin() {
    // An event that could not be made was logged when the server was.
    static_cast<void>(stop_.Set());
    Join();
}

void ServerPipe::Stop() { StopAndJoin(); }

bool ServerPipe::ParseRequest(const std::uint8_t*, std::uint32_t, std::shared_ptr<void>&) { return false; }

bool ServerPipe::HandleRequest(std::uint8_t*, std::uint32_t*, const std::shared_ptr<void>&) { return false; }

std::wstring ServerPipe::GetPipeName() { return L"Pipes_ServerPipe_GetPipeName"; }

void ServerPipe::OnStarted() {}

// The security attributes of the instances are left out: the layer admits
// only peers of this user, which is what the logon-session ACL stands for.
bool ServerPipe::CreateInstances() {
    for (DWORD i = 0; i < kInstances; ++i) {
        Instance& instance = instances_[i];
        // Overlapped operations need a manual-reset event, which stays signaled until the next
        // operation clears it.
        instance.overlapped.hEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
        if (!instance.overlapped.hEvent) return false;
        waits_[i] = instance.overlapped.hEvent;
        const std::wstring name = GetPipeName();
        instance.pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                         PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, kInstances,
                                         kPipeBufferSize, kPipeBufferSize, 5000, nullptr);
        if (instance.pipe == INVALID_HANDLE_VALUE) return false;
        ReconnectInstance(instance, true);
    }
    return true;
}

void ServerPipe::CloseInstances() {
    for (Instance& instance : instances_) {
        // After a failed CreateInstances some instances still hold their empty values; those are
        // skipped.
        if (instance.pipe != INVALID_HANDLE_VALUE) CloseHandle(instance.pipe);
        if (instance.overlapped.hEvent) CloseHandle(instance.overlapped.hEvent);
        instance = Instance{};
    }
}

DWORD ServerPipe::Run() {
    if (CreateInstances()) {
        waits_[kInstances] = stop_.GetHandle();
        OnStarted();
        for (;;) {
            const DWORD index = WaitForMultipleObjects(kInstances + 1, waits_.data(), FALSE, INFINITE) - WAIT_OBJECT_0;
            // Index 8 is the stop event. A failed wait gives a much larger number and ends the
            // loop as well.
            if (index >= kInstances) break;
            if (!Serve(instances_[index])) break;
        }
    }
    CloseInstances();
    return 0;
}

bool ServerPipe::Serve(Instance& instance) {
    if (instance.pending && !CompletePending(instance)) return false;
    // Pending again means that CompletePending has put the instance back to waiting for a client;
    // its event will bring it here later.
    if (instance.pending) return true;
    switch (instance.state) {
    case State::Connecting:
        return true;  // a reconnect that waits for its client
    case State::Reading:
        StartRead(instance);
        return true;
    case State::Writing:
        StartWrite(instance);
        return true;
    }
    std::fputs("Invalid pipe state.\n", stdout);
    return false;
}

// Moves the instance on after its overlapped operation; false when a connect failed.
bool ServerPipe::CompletePending(Instance& instance) {
    DWORD bytes = 0;
    const bool ok = GetOverlappedResult(instance.pipe, &instance.overlapped, &bytes, FALSE) != FALSE;
    instance.pending = false;
    switch (instance.state) {
    case State::Connecting:
        if (!ok) return false;
        instance.state = State::Reading;
        return true;
    case State::Reading:
        // A message larger than the buffer also fails here, with ERROR_MORE_DATA, and costs the
        // client its connection.
        if (!ok || bytes == 0) return ReconnectInstance(instance), true;
        instance.readCount = bytes;
        instance.state = State::Writing;
        return true;
    case State::Writing:
        if (!ok || bytes != instance.writeCount) return ReconnectInstance(instance), true;
        instance.state = State::Reading;
        return true;
    }
    return false;
}

void ServerPipe::StartRead(Instance& instance) {
    DWORD read = 0;
    if (ReadFile(instance.pipe, instance.readBuffer.data(), kPipeBufferSize, &read, &instance.overlapped) && read != 0) {
        instance.readCount = read;
        instance.pending = false;
        instance.state = State::Writing;
        // The answer is written on the next pass of Run, and the loop comes back to this instance
        // only when its event is signaled.
        SetEvent(instance.overlapped.hEvent);
        return;
    }
    if (GetLastError() == ERROR_IO_PENDING) {
        instance.pending = true;
        return;
    }
    ReconnectInstance(instance);
}

void ServerPipe::StartWrite(Instance& instance) {
    // The answer is built before the write starts. While a write is pending, writeBuffer and
    // writeCount must stay as they are until CompletePending has compared the count.
    ProcessRequest(instance);
    DWORD written = 0;
    if (WriteFile(instance.pipe, instance.writeBuffer.data(), instance.writeCount, &written, &instance.overlapped) &&
        written == instance.writeCount) {
        instance.pending = false;
        instance.state = State::Reading;
        return;
    }
    if (GetLastError() == ERROR_IO_PENDING) {
        instance.pending = true;
        return;
    }
    ReconnectInstance(instance);
}

// A request that can't be parsed or answered gets a single zero byte.
void ServerPipe::ProcessRequest(Instance& instance) {
    // The parsed form goes from ParseRequest to HandleRequest through this pointer; this reference
    // to it ends with the call.
    std::shared_ptr<void> request;
    std::uint32_t size = kPipeBufferSize;
    const bool answered = ParseRequest(instance.readBuffer.data(), instance.readCount, request) &&
                          HandleRequest(instance.writeBuffer.data(), &size, request) && size > 0 &&
                          size <= kPipeBufferSize;
    if (answered) {
        instance.writeCount = size;
        return;
    }
    // UnpackPipeFrame refuses such an answer, as one byte is shorter than the header.
    instance.writeBuffer[0] = 0;
    instance.writeCount = 1;
}

void ServerPipe::ReconnectInstance(Instance& instance, bool first) {
    if (!first) DisconnectNamedPipe(instance.pipe);
    instance.pending = false;
    if (!ConnectNamedPipe(instance.pipe, &instance.overlapped)) {
        const DWORD error = GetLastError();
        // A client that came between the creation of the pipe and this call is already connected.
        // No operation will complete for it, so the event is set by hand and Serve starts reading.
        if (error == ERROR_PIPE_CONNECTED) SetEvent(instance.overlapped.hEvent);
        instance.pending = error == ERROR_IO_PENDING;
    }
    instance.state = instance.pending ? State::Connecting : State::Reading;
}

}  // namespace Pipes
