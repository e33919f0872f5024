#pragma once

// What a dump needs to know of the process, read from /proc with plain
// system calls into buffers reserved beforehand. Async-signal-safe.

#include <cstddef>
#include <cstdint>

namespace platform::minidump {

struct Span {
    const char* text = nullptr;
    std::size_t size = 0;
};

// One line of the process's maps.
struct Region {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t offset = 0;
    std::uint64_t inode = 0;
    bool readable = false;
    Span path;  // inside the maps text; empty for anonymous memory
};

// Reads a whole /proc file into the buffer; the size read (0 on failure;
// a file larger than the buffer is cut).
std::size_t ReadProcFile(const char* path, char* buffer, std::size_t capacity);

// Parses maps text into at most `capacity` regions; the number parsed.
std::size_t ParseMaps(const char* text, std::size_t size, Region* regions, std::size_t capacity);
// The region holding `address`, or null.
const Region* FindRegion(const Region* regions, std::size_t count, std::uint64_t address);
// True when [address, address + size) lies in readable regions.
bool IsReadable(const Region* regions, std::size_t count, std::uint64_t address, std::size_t size);

// The ids of the process's threads; the number found.
std::size_t ListThreads(int* ids, std::size_t capacity, char* scratch, std::size_t scratchSize);

// The stack pointer and instruction pointer of another thread of the
// process while it waits in the kernel; false while it runs.
bool ReadBlockedThreadRegisters(int threadId, std::uint64_t& stackPointer, std::uint64_t& instructionPointer);

// Appends the decimal digits of a number, NUL-terminated; false when they
// do not fit.
bool AppendDecimal(char* buffer, std::size_t capacity, std::uint64_t value);
// Appends a text, NUL-terminated; false when it does not fit.
bool AppendText(char* buffer, std::size_t capacity, const char* text);

}  // namespace platform::minidump
