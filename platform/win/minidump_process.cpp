/*
 * Reads the process's own memory map, thread list and blocked threads' registers out of /proc
 * without allocating. ReadProcFile puts the text into a caller's buffer, and ParseMaps turns it
 * into regions that FindRegion and IsReadable then search. The regions' paths point into that
 * text, so the buffer must stay unchanged while they are in use. ReadNumber parses the numbers for
 * maps lines, thread names and register values alike.
 */
#include "platform/win/minidump_process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::minidump {

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Serves decimal digits too. The caller checks the character first, as anything but a hex digit
// gives a meaningless value.
std::uint64_t HexValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint64_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint64_t>(c - 'a' + 10);
    return static_cast<std::uint64_t>(c - 'A' + 10);
}

// Reads a number at `cursor` and moves past it; false when none is there.
bool ReadNumber(const char*& cursor, const char* end, int base, std::uint64_t& value) {
    // The prefix is skipped only when something follows it, so a bare "0x" reads as 0 and stops at
    // the x.
    if (base == 16 && end - cursor > 2 && cursor[0] == '0' && (cursor[1] == 'x' || cursor[1] == 'X')) cursor += 2;
    value = 0;
    const char* first = cursor;
    while (cursor < end && (base == 16 ? IsHexDigit(*cursor) : (*cursor >= '0' && *cursor <= '9'))) {
        value = value * static_cast<std::uint64_t>(base) + HexValue(*cursor);
        ++cursor;
    }
    return cursor > first;
}

void SkipSpaces(const char*& cursor, const char* end) {
    while (cursor < end && (*cursor == ' ' || *cursor == '\t')) ++cursor;
}

void SkipWord(const char*& cursor, const char* end) {
    while (cursor < end && *cursor != ' ' && *cursor != '\n') ++cursor;
}

// "start-end perms offset major:minor inode   path"
bool ParseMapsLine(const char* cursor, const char* end, Region& region) {
    // The ++ steps over the dash: "1000-3000 r--p" gives 0x1000, then 0x3000.
    if (!ReadNumber(cursor, end, 16, region.start) || cursor >= end || *cursor++ != '-') return false;
    if (!ReadNumber(cursor, end, 16, region.end)) return false;
    SkipSpaces(cursor, end);
    region.readable = cursor < end && *cursor == 'r';
    SkipWord(cursor, end);
    SkipSpaces(cursor, end);
    if (!ReadNumber(cursor, end, 16, region.offset)) return false;
    SkipSpaces(cursor, end);
    SkipWord(cursor, end);  // device
    SkipSpaces(cursor, end);
    if (!ReadNumber(cursor, end, 10, region.inode)) return false;
    SkipSpaces(cursor, end);
    region.path = {cursor, static_cast<std::size_t>(end - cursor)};
    return true;
}

}  // namespace

std::size_t ReadProcFile(const char* path, char* buffer, std::size_t capacity) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::size_t size = 0;
    // The kernel may hand over a /proc file in pieces, so one read isn't enough. An error midway
    // keeps what came before it, and no NUL is added.
    while (size < capacity) {
        const ssize_t got = ::read(fd, buffer + size, capacity - size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return size;
}

std::size_t ParseMaps(const char* text, std::size_t size, Region* regions, std::size_t capacity) {
    std::size_t count = 0;
    const char* cursor = text;
    const char* end = text + size;
    while (cursor < end && count < capacity) {
        const char* lineEnd = static_cast<const char*>(std::memchr(cursor, '\n', static_cast<std::size_t>(end - cursor)));
        if (!lineEnd) lineEnd = end;
        Region region;
        if (ParseMapsLine(cursor, lineEnd, region)) regions[count++] = region;
        cursor = lineEnd + 1;
    }
    return count;
}

const Region* FindRegion(const Region* regions, std::size_t count, std::uint64_t address) {
    for (std::size_t i = 0; i < count; ++i) {
        if (address >= regions[i].start && address < regions[i].end) return &regions[i];
    }
    return nullptr;
}

bool IsReadable(const Region* regions, std::size_t count, std::uint64_t address, std::size_t size) {
    std::uint64_t cursor = address;
    const std::uint64_t end = address + size;
    // A range that wraps past the top of the address space is refused; an empty one passes without
    // a lookup.
    if (end < address) return false;
    while (cursor < end) {
        const Region* region = FindRegion(regions, count, cursor);
        if (!region || !region->readable) return false;
        // A region's end is exclusive, so this moves forward each time. With regions 0x1000-0x2000
        // and 0x2000-0x3000, 0x20 bytes at 0x1FF0 pass: the cursor goes to 0x2000, then to 0x3000,
        // beyond the end at 0x2010.
        cursor = region->end;
    }
    return true;
}

std::size_t ListThreads(int* ids, std::size_t capacity, char* scratch, std::size_t scratchSize) {
    const int fd = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::size_t count = 0;
    for (;;) {
        // Called directly, because opendir would allocate.
        const long got = ::syscall(SYS_getdents64, fd, scratch, scratchSize);
        if (got <= 0) break;
        for (long at = 0; at < got;) {
            // linux_dirent64: inode (8), offset (8), record length (2), type (1), name
            std::uint16_t length = 0;
            std::memcpy(&length, scratch + at + 16, sizeof(length));
            const char* name = scratch + at + 19;
            std::uint64_t id = 0;
            const char* cursor = name;
            // "." and ".." don't start with a digit and drop out here. Ids beyond the capacity are
            // dropped too.
            if (ReadNumber(cursor, name + std::strlen(name), 10, id) && count < capacity) ids[count++] = static_cast<int>(id);
            if (length == 0) break;
            at += length;
        }
    }
    ::close(fd);
    return count;
}

bool ReadBlockedThreadRegisters(int threadId, std::uint64_t& stackPointer, std::uint64_t& instructionPointer) {
    char path[64] = "/proc/self/task/";
    if (!AppendDecimal(path, sizeof(path), static_cast<std::uint64_t>(threadId)) ||
        !AppendText(path, sizeof(path), "/syscall")) {
        return false;
    }
    char text[256];
    const std::size_t size = ReadProcFile(path, text, sizeof(text));
    if (size == 0 || text[0] == 'r') return false;  // "running"
    // The last two numbers are the stack and instruction pointers.
    const char* end = text + size;
    while (end > text && (end[-1] == '\n' || end[-1] == ' ')) --end;
    // Filled from the back, because the line has more numbers for a thread in a system call than
    // for one blocked elsewhere. For "-1 0x7ff0 0x4010" the first pass points numbers[1] at
    // 0x4010, the second numbers[0] at 0x7ff0. A single word leaves numbers[0] null.
    const char* numbers[2] = {};
    const char* cursor = end;
    for (int found = 0; found < 2 && cursor > text;) {
        while (cursor > text && cursor[-1] != ' ') --cursor;
        numbers[1 - found++] = cursor;
        if (cursor > text) --cursor;
    }
    if (!numbers[0] || !numbers[1]) return false;
    const char* first = numbers[0];
    const char* second = numbers[1];
    return ReadNumber(first, end, 16, stackPointer) && ReadNumber(second, end, 16, instructionPointer);
}

bool AppendDecimal(char* buffer, std::size_t capacity, std::uint64_t value) {
    char digits[24];
    std::size_t count = 0;
    do {
        // Lowest digit first: 507 is stored as 7, 0, 5 and turned round when copied. The do loop
        // gives 0 its one digit.
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    const std::size_t length = std::strlen(buffer);
    if (length + count + 1 > capacity) return false;
    for (std::size_t i = 0; i < count; ++i) buffer[length + i] = digits[count - 1 - i];
    buffer[length + count] = '\0';
    return true;
}

bool AppendText(char* buffer, std::size_t capacity, const char* text) {
    const std::size_t length = std::strlen(buffer);
    const std::size_t added = std::strlen(text);
    if (length + added + 1 > capacity) return false;
    std::memcpy(buffer + length, text, added + 1);
    return true;
}

}  // namespace platform::minidump
