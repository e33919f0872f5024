/*
 * Converts the message classes to and from pipe frames in two layers: a frame carries an id and a
 * text, and the text is either the payload itself or an archive of fields. Structured reads go
 * through Unpack and then LoadFields; writes go through SaveFields and then PackPipeFrame. The
 * order of fields is part of the wire format, so a structured Read and its Write must name the
 * same fields in the same order.
 */
#include "services/control_pipe_messages.h"

#include "services/control_pipe_archive.h"
#include "services/pipe_frame.h"

#include <cwctype>
#include <optional>
#include <span>

namespace ControlPipe {
namespace {

std::optional<Pipes::UnpackedPipeFrame> Unpack(const std::uint8_t* frame, std::uint32_t received) {
    if (frame == nullptr) return std::nullopt;
    Pipes::UnpackedPipeFrame unpacked = UnpackPipeFrame(std::span<const std::uint8_t>(frame, received));
    // Folds the frame's ok flag into the optional, so callers have a single failure to test.
    if (!unpacked.ok) return std::nullopt;
    return unpacked;
}

bool PackArchive(std::uint8_t* buffer, std::uint32_t* size, std::uint32_t id,
                 const std::optional<std::wstring>& text) {
    // When SaveFields failed there is no text; nothing is packed, and buffer and size stay
    // untouched.
    return text && PackPipeFrame(buffer, size, id, *text);
}

template <typename... Fields>
bool UnpackArchive(const std::uint8_t* frame, std::uint32_t received, Fields&... fields) {
    // The frame's id isn't compared here; a message that cares has to test it itself, as
    // StoreScreenshotRequest does.
    const std::optional<Pipes::UnpackedPipeFrame> unpacked = Unpack(frame, received);
    return unpacked && archive::LoadFields(unpacked->text, fields...);
}

// Leading white space, then decimal digits up to the first other character.
std::optional<std::uint32_t> ParseUnsigned(const std::wstring& text) {
    std::size_t at = 0;
    while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at]))) ++at;
    // At least one digit is needed: " 42x" gives 42, while "", "-1" and "+5" give nothing.
    if (at == text.size() || text[at] < L'0' || text[at] > L'9') return std::nullopt;
    std::uint64_t value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        value = value * 10 + static_cast<std::uint64_t>(text[at] - L'0');
        // Tested after each digit, so the 64-bit value can't overflow however many digits follow:
        // 4294967295 passes, 4294967296 doesn't.
        if (value > UINT32_MAX) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

bool MessageWithPath::Read(const std::uint8_t* frame, std::uint32_t received) {
    // Left non-const so that the text can be moved out below instead of copied.
    std::optional<Pipes::UnpackedPipeFrame> unpacked = Unpack(frame, received);
    if (!unpacked) return false;
    // The id is taken from the frame too, so a message used for an answer ends up with the peer's
    // id.
    id = unpacked->id;
    text = std::move(unpacked->text);
    return true;
}

bool MessageWithPath::Write(std::uint8_t* buffer, std::uint32_t* size) {
    return PackPipeFrame(buffer, size, id, text);
}

bool ShareSyncRequest::Read(const std::uint8_t* frame, std::uint32_t received) {
    return UnpackArchive(frame, received, path);
}

bool ShareSyncRequest::Write(std::uint8_t* buffer, std::uint32_t* size) {
    return PackArchive(buffer, size, kShareSyncId, archive::SaveFields(path));
}

bool ShareSyncResponse::Read(const std::uint8_t* frame, std::uint32_t received) {
    // The flag comes first in the archive; reading text first would take the flag for a string
    // length.
    return UnpackArchive(frame, received, ok, text);
}

bool ShareSyncResponse::Write(std::uint8_t* buffer, std::uint32_t* size) {
    return PackArchive(buffer, size, kShareSyncId, archive::SaveFields(ok, text));
}

bool RequestWithPathOnly::Read(const std::uint8_t* frame, std::uint32_t received) {
    return UnpackArchive(frame, received, path);
}

bool RequestWithPathOnly::Write(std::uint8_t* buffer, std::uint32_t* size) {
    // The id is the object's own field, so UnshareSyncRequest sends kUnshareSyncId without any
    // code of its own.
    return PackArchive(buffer, size, id, archive::SaveFields(path));
}

bool UnshareSyncResponse::Read(const std::uint8_t* frame, std::uint32_t received) {
    return UnpackArchive(frame, received, result);
}

bool UnshareSyncResponse::Write(std::uint8_t* buffer, std::uint32_t* size) {
    return PackArchive(buffer, size, kUnshareSyncId, archive::SaveFields(result));
}

bool GetPublicLinkRequest::Read(const std::uint8_t* frame, std::uint32_t received) {
    return UnpackArchive(frame, received, path);
}

bool GetPublicLinkRequest::Write(std::uint8_t* buffer, std::uint32_t* size) {
    return PackArchive(buffer, size, kGetPublicLinkId, archive::SaveFields(path));
}

bool GetPublicLinkResponse::Read(const std::uint8_t* frame, std::uint32_t received) {
    return UnpackArchive(frame, received, link);
}

bool GetPublicLinkResponse::Write(std::uint8_t* buffer, std::uint32_t* size) {
    return PackArchive(buffer, size, kGetPublicLinkId, archive::SaveFields(link));
}

bool StoreScreenshotRequest::Read(const std::uint8_t* frame, std::uint32_t received) {
    const std::optional<Pipes::UnpackedPipeFrame> unpacked = Unpack(frame, received);
    if (!unpacked || unpacked->id != kStoreScreenshotId) return false;
    return archive::LoadFields(unpacked->text, path, first, second, third);
}

bool StoreScreenshotRequest::Write(std::uint8_t* buffer, std::uint32_t* size) {
    return PackArchive(buffer, size, kStoreScreenshotId, archive::SaveFields(path, first, second, third));
}

bool StoreScreenshotResponse::Read(const std::uint8_t* frame, std::uint32_t received) {
    return UnpackArchive(frame, received, ok);
}

bool StoreScreenshotResponse::Write(std::uint8_t* buffer, std::uint32_t* size) {
    // This answer goes out with id 0, not kStoreScreenshotId; the matching Read accepts it because
    // UnpackArchive compares no id.
    return PackArchive(buffer, size, 0, archive::SaveFields(ok));
}

bool UnsignedIntResponse::Read(const std::uint8_t* frame, std::uint32_t received) {
    const std::optional<Pipes::UnpackedPipeFrame> unpacked = Unpack(frame, received);
    if (!unpacked) return false;
    const std::optional<std::uint32_t> parsed = ParseUnsigned(unpacked->text);
    // value is assigned only after a successful parse, so an unreadable answer leaves it at 1.
    if (!parsed) return false;
    value = *parsed;
    return true;
}

bool UnsignedIntResponse::Write(std::uint8_t*, std::uint32_t*) { return false; }

}  // namespace ControlPipe
