/*
 * Implements a COM stream over a movable global memory block, with a factory and a way to get the
 * block back. Read, Write and Seek share one 64-bit position, and the block's current size is the
 * stream's length. The block is locked only while bytes are copied, so it can be reallocated
 * between calls. The object has no lock of its own: only the reference count is atomic.
 */
#include "platform/imaging/stream.h"

#include "platform/win/error.h"
#include "platform/win/global_memory.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// The stream's bytes are the block's; writing past the end grows the block.
class HGlobalStream final : public IStream {
public:
    HGlobalStream(HGLOBAL block, bool deleteOnRelease) : block_(block), deleteOnRelease_(deleteOnRelease) {}

    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        // The count is kept in a local because the object may be gone by the return.
        const ULONG left = --references_;
        if (left == 0) {
            if (deleteOnRelease_) GlobalFree(block_);
            delete this;
        }
        return left;
    }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        if (read) *read = 0;
        if (!buffer && count) return STG_E_INVALIDPOINTER;
        const SIZE_T size = GlobalSize(block_);
        // A position beyond the end leaves 0 bytes instead of wrapping the unsigned subtraction.
        // With size 10, position 8 and count 4, 2 bytes are copied and S_FALSE is returned.
        const std::uint64_t available = position_ < size ? size - position_ : 0;
        const ULONG n = static_cast<ULONG>(std::min<std::uint64_t>(count, available));
        if (n) {
            auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(block_));
            if (!bytes) return STG_E_INVALIDFUNCTION;
            std::memcpy(buffer, bytes + position_, n);
            GlobalUnlock(block_);
        }
        position_ += n;
        if (read) *read = n;
        return n == count ? S_OK : S_FALSE;
    }

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        if (written) *written = 0;
        if (!buffer && count) return STG_E_INVALIDPOINTER;
        const std::uint64_t end = position_ + count;
        // Grows only when needed: at position 8 in a 10-byte block, writing 4 bytes resizes it to
        // 12, while writing 1 leaves the size alone.
        if (end > GlobalSize(block_) && !Resize(end)) return STG_E_MEDIUMFULL;
        if (count) {
            // Locked after the resize, which may have moved the bytes.
            auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block_));
            if (!bytes) return STG_E_INVALIDFUNCTION;
            std::memcpy(bytes + position_, buffer, count);
            GlobalUnlock(block_);
        }
        // Moved only after the copy, so a failed write leaves the position where it was.
        position_ = end;
        if (written) *written = count;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
        std::int64_t base;
        switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<std::int64_t>(position_); break;
        case STREAM_SEEK_END: base = static_cast<std::int64_t>(GlobalSize(block_)); break;
        default: return STG_E_INVALIDFUNCTION;
        }
        // A move to before the start fails with the position unchanged: base 3 and move -5 is
        // refused. Moving past the end is allowed.
        if (move.QuadPart < 0 && -move.QuadPart > base) return STG_E_INVALIDFUNCTION;
        position_ = static_cast<std::uint64_t>(base + move.QuadPart);
        if (newPosition) newPosition->QuadPart = position_;
        return S_OK;
    }

    // Leaves the position alone, even when the block shrinks below it.
    HRESULT SetSize(ULARGE_INTEGER size) override { return Resize(size.QuadPart) ? S_OK : STG_E_MEDIUMFULL; }

    HGLOBAL Block() const { return block_; }

private:
    // Private, so that the object can only end through Release.
    ~HGlobalStream() override = default;

    bool Resize(std::uint64_t size) {
        // The old handle is kept until this succeeds, because a failed reallocation leaves the old
        // block valid.
        HGLOBAL grown = GlobalReAlloc(block_, static_cast<SIZE_T>(size), GMEM_MOVEABLE);
        if (!grown) return false;
        block_ = grown;
        return true;
    }

    // Starts at the one reference that the creator hands to its caller.
    std::atomic<ULONG> references_{1};
    HGLOBAL block_;
    bool deleteOnRelease_;
    std::uint64_t position_ = 0;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream) {
    if (!stream) return E_INVALIDARG;
    *stream = nullptr;
    if (!block) {
        block = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!block) return E_OUTOFMEMORY;
    } else if (!GlobalLock(block)) {
        return E_INVALIDARG;  // a stale or freed block
    } else {
        // The lock was only a test of the handle; this balances it.
        GlobalUnlock(block);
    }
    *stream = new HGlobalStream(block, deleteOnRelease != FALSE);
    return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block) {
    if (!block) return E_INVALIDARG;
    *block = nullptr;
    auto* own = dynamic_cast<HGlobalStream*>(stream);
    if (!own) return E_INVALIDARG;
    *block = own->Block();
    return S_OK;
}
