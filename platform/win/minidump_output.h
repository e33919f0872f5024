#pragma once

// Appends records to a dump file with plain system calls, remembering
// where each went; the first failure sticks and every later call does
// nothing. Async-signal-safe.

#include "platform/win/minidump_format.h"

#include <cstddef>
#include <cstdint>

namespace platform::minidump {

class DumpOutput {
public:
    explicit DumpOutput(int fd, std::uint32_t start) : fd_(fd), offset_(start) {}

    // Data of the program's own, where it lands.
    Location Append(const void* data, std::size_t size);
    // Memory of the process that may have holes: what can't be read is
    // written as zeros.
    Location AppendMemory(std::uint64_t address, std::size_t size);
    // Starts the next record on an 8-byte boundary.
    void Align();
    void WriteAt(std::uint32_t offset, const void* data, std::size_t size);

    std::uint32_t Offset() const { return static_cast<std::uint32_t>(offset_); }
    bool Failed() const { return failed_; }

private:
    [[nodiscard]] bool WriteAll(const void* data, std::size_t size, std::uint64_t at);
    void WriteZeros(std::size_t size);

    int fd_;
    std::uint64_t offset_;
    bool failed_ = false;
};

}  // namespace platform::minidump
