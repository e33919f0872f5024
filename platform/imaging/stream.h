#pragma once

// The COM stream shape that image loading and saving go through, a stream
// over bytes in memory, and a read-only stream over a file.

#include "platform/win/file.h"
#include "platform/win/types.h"

#include <atomic>
#include <cstdint>
#include <vector>

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

constexpr DWORD STGM_READ = 0x00000000;
constexpr DWORD STGM_WRITE = 0x00000001;
constexpr DWORD STGM_READWRITE = 0x00000002;
constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
constexpr DWORD STGM_CREATE = 0x00001000;

constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005u);
constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009u);
constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070u);

// Reference counted like a COM object: created with one reference, freed
// by the last Release.
struct IStream {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Reads up to count bytes; fewer at the end (S_FALSE when short, as Windows).
    virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
    virtual HRESULT Write(const void* buffer, ULONG count, ULONG* written) = 0;
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;

protected:
    virtual ~IStream() = default;
};
using LPSTREAM = IStream*;

// Opens a file for reading (the only mode the program uses; others fail
// with STG_E_INVALIDFUNCTION). A missing file gives
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), an unreadable one
// HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED).
HRESULT SHCreateStreamOnFileW(LPCWSTR path, DWORD mode, IStream** stream);

// A stream whose bytes are a global memory block's: it starts at position
// 0 with the block's size and grows the block as it is written. A null
// block makes a new empty one. With deleteOnRelease the last Release frees
// the block. E_INVALIDARG for a stale block.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream);
// The block of a stream made by CreateStreamOnHGlobal; E_INVALIDARG for other streams.
HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block);

namespace platform {

// A growable stream over bytes of its own.
class MemoryStream final : public IStream {
public:
    // A new stream with one reference; it starts at position 0.
    static MemoryStream* Create(std::vector<std::uint8_t> bytes = {});

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    HRESULT SetSize(ULARGE_INTEGER size) override;

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    ~MemoryStream() override = default;

    std::atomic<ULONG> references_{1};
    std::vector<std::uint8_t> bytes_;
    std::uint64_t position_ = 0;
};

// Everything from the stream's current position to its end; false on a read error.
[[nodiscard]] bool ReadRestOfStream(IStream* stream, std::vector<std::uint8_t>& bytes);

// Holds one reference of a COM-shaped object.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    explicit ComPtr(T* owned) : p_(owned) {}
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (p_) p_->Release();
    }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    T** Receive() { return &p_; }

private:
    T* p_ = nullptr;
};

}  // namespace platform
