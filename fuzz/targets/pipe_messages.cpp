// Links: services
// One frame from the control-pipe peer, read by every message kind.
#include "services/control_pipe_messages.h"
#include "services/pipe_frame.h"
#include "fuzz_input.h"

#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The unpacked frame is not passed on: the message kinds below read the same raw input from
    // its first byte.
    static_cast<void>(UnpackPipeFrame(fuzzing::Bytes(data, size)));
    const auto received = static_cast<std::uint32_t>(size);
    // The messages are built anew for each input, so nothing read in one run can affect the next.
    std::vector<std::unique_ptr<ControlPipe::PipeMessageData>> messages;
    messages.push_back(std::make_unique<ControlPipe::MessageWithPath>(0x900B, L""));
    messages.push_back(std::make_unique<ControlPipe::ShareSyncRequest>());
    messages.push_back(std::make_unique<ControlPipe::ShareSyncResponse>());
    messages.push_back(std::make_unique<ControlPipe::UnshareSyncRequest>());
    messages.push_back(std::make_unique<ControlPipe::UnshareSyncResponse>());
    messages.push_back(std::make_unique<ControlPipe::GetPublicLinkRequest>());
    messages.push_back(std::make_unique<ControlPipe::GetPublicLinkResponse>());
    messages.push_back(std::make_unique<ControlPipe::StoreScreenshotRequest>());
    messages.push_back(std::make_unique<ControlPipe::StoreScreenshotResponse>());
    messages.push_back(std::make_unique<ControlPipe::UnsignedIntResponse>(0x9024));
    for (const auto& message : messages) {
        // A kind that refuses the bytes is skipped, and the others still get their turn.
        if (!message->Read(data, received)) continue;
        // What was read can be written back.
        std::vector<std::uint8_t> buffer(Pipes::kPipeBufferSize * 2);
        // Write takes the room by pointer, so each message starts with a fresh count of the full
        // buffer. Its result is ignored: refusing to write is acceptable, crashing is not.
        std::uint32_t room = static_cast<std::uint32_t>(buffer.size());
        static_cast<void>(message->Write(buffer.data(), &room));
    }
    return 0;
}
