/*
 * Keeps stream contents in one byte vector with a position that reads and writes both advance.
 * Opening a file loads it whole into such a memory stream, so later changes to the file do not
 * show in it. Draining a stream uses only the Read interface and therefore works with other stream
 * kinds too. Failures, running out of memory in most places included, come back as HRESULT values
 * or false.
 */
#include "platform/imaging/stream.h"

#include "platform/win/error.h"
#include "platform/win/text.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace platform {

MemoryStream* MemoryStream::Create(std::vector<std::uint8_t> bytes) { return new MemoryStream(std::move(bytes)); }

ULONG MemoryStream::AddRef() { return ++references_; }

ULONG MemoryStream::Release() {
    // The count is kept in a local because no member may be touched after the delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT MemoryStream::Read(void* buffer, ULONG count, ULONG* read) {
    if (!buffer && count) return STG_E_INVALIDPOINTER;
    // Seek and SetSize can leave the position beyond the end; without this test the unsigned
    // subtraction would wrap to a huge count.
    const std::uint64_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    const ULONG n = static_cast<ULONG>(std::min<std::uint64_t>(count, available));
    if (n) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    if (read) *read = n;
    return n == count ? S_OK : S_FALSE;
}

HRESULT MemoryStream::Write(const void* buffer, ULONG count, ULONG* written) {
    if (!buffer && count) return STG_E_INVALIDPOINTER;
    // Writing beyond the end fills the gap with zeros: with 4 bytes held and the position at 6,
    // writing 2 bytes resizes to 8 and leaves bytes 4 and 5 zero.
    const std::uint64_t end = position_ + count;
    if (end > bytes_.max_size()) return STG_E_MEDIUMFULL;
    try {
        if (end > bytes_.size()) bytes_.resize(end);
    } catch (const std::bad_alloc&) {
        return STG_E_MEDIUMFULL;
    }
    if (count) std::memcpy(bytes_.data() + position_, buffer, count);
    position_ = end;
    if (written) *written = count;
    return S_OK;
}

HRESULT MemoryStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
    std::int64_t base;
    switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<std::int64_t>(position_); break;
    case STREAM_SEEK_END: base = static_cast<std::int64_t>(bytes_.size()); break;
    default: return STG_E_INVALIDFUNCTION;
    }
    if (move.QuadPart < 0 && -move.QuadPart > base) return STG_E_INVALIDFUNCTION;  // before the start
    position_ = static_cast<std::uint64_t>(base + move.QuadPart);
    if (newPosition) newPosition->QuadPart = position_;
    return S_OK;
}

HRESULT MemoryStream::SetSize(ULARGE_INTEGER size) {
    try {
        // The position stays where it was, even when the stream shrinks below it.
        bytes_.resize(size.QuadPart);
    } catch (const std::exception&) {
        return STG_E_MEDIUMFULL;
    }
    return S_OK;
}

bool ReadRestOfStream(IStream* stream, std::vector<std::uint8_t>& bytes) {
    if (!stream) return false;
    std::uint8_t chunk[64 * 1024];
    while (true) {
        ULONG read = 0;
        const HRESULT result = stream->Read(chunk, sizeof chunk, &read);
        if (FAILED(result)) return false;
        bytes.insert(bytes.end(), chunk, chunk + read);
        // A short read counts as the end. A stream of exactly 65536 bytes needs a second read,
        // which gives 0 bytes and ends the loop; its S_FALSE passes because FAILED is true only
        // for negative values.
        if (read < sizeof chunk) return true;
    }
}

}  // namespace platform

HRESULT SHCreateStreamOnFileW(LPCWSTR path, DWORD mode, IStream** stream) {
    if (!stream) return E_INVALIDARG;
    *stream = nullptr;
    if (!path) return E_INVALIDARG;
    // Only the access bits and the create flag are tested, so sharing flags pass and have no
    // effect.
    if ((mode & 0x3) != STGM_READ || (mode & STGM_CREATE)) return STG_E_INVALIDFUNCTION;
    const std::filesystem::path file = platform::WideToPath(path);
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    // Tested before opening, since on Linux a directory can be opened for reading and would fail
    // only later.
    if (std::filesystem::is_directory(file, error)) return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    std::ifstream in(file, std::ios::binary);
    if (!in) return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    std::vector<std::uint8_t> bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (in.bad()) return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
    *stream = platform::MemoryStream::Create(std::move(bytes));
    return S_OK;
}
