#pragma once

// The storage client's control-pipe messages. Each turns its fields into
// one frame and back; plain messages carry their text as it is, structured
// ones a wide text archive of their fields. A Read that fails leaves the
// fields as they were, so a fresh response keeps its defaults.

#include <cstdint>
#include <string>

namespace ControlPipe {

inline constexpr std::uint32_t kShareSyncId = 0x9017;
inline constexpr std::uint32_t kUnshareSyncId = 0x9018;
inline constexpr std::uint32_t kGetPublicLinkId = 0x9019;
inline constexpr std::uint32_t kStoreScreenshotId = 0x901B;

class PipeMessageData {
public:
    virtual ~PipeMessageData() = default;
    // frame holds received bytes; false for a malformed frame or payload.
    [[nodiscard]] virtual bool Read(const std::uint8_t* frame, std::uint32_t received) = 0;
    // size holds the buffer's capacity in and the frame's size out.
    [[nodiscard]] virtual bool Write(std::uint8_t* buffer, std::uint32_t* size) = 0;
};

class MessageWithPath : public PipeMessageData {
public:
    MessageWithPath() = default;
    MessageWithPath(std::uint32_t id, std::wstring text) : id(id), text(std::move(text)) {}
    [[nodiscard]] bool Read(const std::uint8_t* frame, std::uint32_t received) override;
    [[nodiscard]] bool Write(std::uint8_t* buffer, std::uint32_t* size) override;

    std::uint32_t id = 0;
    std::wstring text;
};

class ShareSyncRequest : public PipeMessageData {
public:
    [[nodiscard]] bool Read(const std::uint8_t* frame, std::uint32_t received) override;
    [[nodiscard]] bool Write(std::uint8_t* buffer, std::uint32_t* size) override;

    std::wstring path;
};

class ShareSyncResponse : public PipeMessageData {
public:
    [[nodiscard]] bool Read(const std::uint8_t* frame, std::uint32_t received) override;
    [[nodiscard]] bool Write(std::uint8_t* buffer, std::uint32_t* size) override;

    bool ok = false;
    std::wstring text;
};

class RequestWithPathOnly : public PipeMessageData {
public:
    [[nodiscard]] bool Read(const std::uint8_t* frame, std::uint32_t received) override;
    [[nodiscard]] bool Write(std::uint8_t* buffer, std::uint32_t* size) override;

    std::wstring path;
    std::uint32_t id = kUnshareSyncId;
};

class UnshareSyncRequest : public RequestWithPathOnly {};

class UnshareSyncResponse : public PipeMessageData {
public:
    [[nodiscard]] bool Read(const std::uint8_t* frame, std::uint32_t received) override;
    [[nodiscard]] bool Write(std::uint8_t* buffer, std::uint32_t* size) override;

    int result = 2;
};

class GetPublicLinkRequest : public PipeMessageData {
public:
    [[nodiscard]] bool Read(const std::uint8_t* frame, std::uint32_t received) override;
    [[nodiscard]] bool Write(std::uint8_t* buffer, std::uint32_t* size) override;

    std::wstring path;
};

class GetPublicLinkResponse : public PipeMessageData {
public:
    [[nodiscard]] bool Read(const std::uint8_t* frame, std::uint32_t received) override;
    [[nodiscard]] bool Write(std::uint8_t* buffer, std::uint32_t* size) override;

    std::wstring link;
};

class StoreScreenshotRequest : public PipeMessageData {
public:
    // Refuses a frame of any other id, even with a valid payload.
    [[nodiscard]] bool Read(const std::uint8_t* frame, std::uint32_t received) override;
    [[nodiscard]] bool Write(std::uint8_t* buffer, std::uint32_t* size) override;

    std::wstring path;
    bool first = false;
    bool second = false;
    bool third = false;
};

class StoreScreenshotResponse : public PipeMessageData {
public:
    [[nodiscard]] bool Read(const std::uint8_t* frame, std::uint32_t received) override;
    [[nodiscard]] bool Write(std::uint8_t* buffer, std::uint32_t* size) override;

    bool ok = false;
};

// A number the peer answers in decimal; only this side reads it, so Write
// always fails.
class UnsignedIntResponse : public PipeMessageData {
public:
    explicit UnsignedIntResponse(std::uint32_t id = 0) : id(id) {}
    [[nodiscard]] bool Read(const std::uint8_t* frame, std::uint32_t received) override;
    [[nodiscard]] bool Write(std::uint8_t* buffer, std::uint32_t* size) override;

    std::uint32_t id = 0;
    std::uint32_t value = 1;
};

}  // namespace ControlPipe
