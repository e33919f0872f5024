#include "platform/win/minidump_output.h"

#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::minidump {

namespace {

// Offsets in a dump are 32 bits wide.
constexpr std::uint64_t kLargestDump = 0xFFFFFFFFull;
constexpr std::size_t kZeroBlock = 4096;
const std::uint8_t zeros[kZeroBlock] = {};

// The system call itself: the library's wrapper may be replaced by a
// checking one that reads the memory first, and the memory written here
// is the process's own, holes and guard areas included.
ssize_t RawWriteAt(int fd, const void* data, std::size_t size, std::uint64_t offset) {
    return static_cast<ssize_t>(::syscall(SYS_pwrite64, fd, data, size, static_cast<off_t>(offset)));
}

}  // namespace

bool DumpOutput::WriteAll(const void* data, std::size_t size, std::uint64_t at) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t written = RawWriteAt(fd_, bytes, size, at);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        at += static_cast<std::uint64_t>(written);
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

Location DumpOutput::Append(const void* data, std::size_t size) {
    if (failed_ || offset_ + size > kLargestDump) {
        failed_ = true;
        return {};
    }
    const Location location{static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(offset_)};
    if (!WriteAll(data, size, offset_)) failed_ = true;
    offset_ += size;
    return failed_ ? Location{} : location;
}

void DumpOutput::WriteZeros(std::size_t size) {
    while (size > 0 && !failed_) {
        const std::size_t part = size < kZeroBlock ? size : kZeroBlock;
        Append(zeros, part);
        size -= part;
    }
}

Location DumpOutput::AppendMemory(std::uint64_t address, std::size_t size) {
    const std::uint64_t start = offset_;
    // The kernel reads the memory for us: an unreadable page fails the
    // write with EFAULT instead of faulting in the dump writer.
    const auto* cursor = reinterpret_cast<const std::uint8_t*>(address);
    std::size_t left = size;
    while (left > 0 && !failed_) {
        const std::size_t page = kZeroBlock - (reinterpret_cast<std::uintptr_t>(cursor) % kZeroBlock);
        const std::size_t part = left < page ? left : page;
        if (offset_ + part > kLargestDump) {
            failed_ = true;
            break;
        }
        const ssize_t written = RawWriteAt(fd_, cursor, part, offset_);
        if (written == static_cast<ssize_t>(part)) {
            offset_ += part;
        } else if (written < 0 && errno == EFAULT) {
            WriteZeros(part);
        } else if (!(written < 0 && errno == EINTR)) {
            failed_ = true;
            break;
        } else {
            continue;
        }
        cursor += part;
        left -= part;
    }
    if (failed_) return {};
    return {static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(start)};
}

void DumpOutput::Align() {
    const std::size_t padding = static_cast<std::size_t>((8 - offset_ % 8) % 8);
    if (padding) WriteZeros(padding);
}

void DumpOutput::WriteAt(std::uint32_t offset, const void* data, std::size_t size) {
    if (!failed_ && !WriteAll(data, size, offset)) failed_ = true;
}

}  // namespace platform::minidump
