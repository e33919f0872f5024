// Index: Scratch (buffers reserved ahead), the thread, module and memory
// lists, the fixed streams, then WriteMiniDumpFile tying them together.

#include "platform/win/minidump.h"

#include "platform/win/minidump_context.h"
#include "platform/win/minidump_format.h"
#include "platform/win/minidump_modules.h"
#include "platform/win/minidump_output.h"
#include "platform/win/minidump_process.h"

#include <atomic>
#include <cerrno>
#include <cpuid.h>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace platform {

namespace {

using namespace minidump;

constexpr std::size_t kMapsBytes = 4 << 20;
constexpr std::size_t kStatusBytes = 16 << 10;
constexpr std::size_t kRegions = 16384;
constexpr std::size_t kObjects = 2048;
constexpr std::size_t kThreads = 1024;
constexpr std::size_t kNameUnits = 4096;
constexpr std::size_t kPathBytes = 4096;
constexpr std::size_t kLargestStack = 512 << 10;
// The x86-64 System V ABI lets a function keep data in the 128 bytes below its stack pointer, so
// they belong to the captured stack.
constexpr std::uint64_t kRedZone = 128;
// The directory's capacity. The functions below add at most eight streams, and the header carries
// the number really added.
constexpr std::uint32_t kStreamCount = 9;

// The working memory of a dump, mapped once by PrepareMiniDumpWriter, as a signal handler must not
// allocate and this is far too large for its stack. The regions hold pointers into maps, so maps
// must not change once ParseMaps has run. The next dump uses the same memory, so nothing may rely
// on a field before the current dump has set it.
struct Scratch {
    char maps[kMapsBytes];
    std::size_t mapsSize;
    char status[kStatusBytes];
    std::size_t statusSize;
    Region regions[kRegions];
    std::size_t regionCount;
    LoadedObject objects[kObjects];
    Module modules[kObjects];
    int threadIds[kThreads];
    Thread threads[kThreads];
    MemoryDescriptor stacks[kThreads];
    Location crashingContext;
    std::uint32_t crashingThread;
    char16_t name[kNameUnits + 3];
    char directoryEntries[8192];
    ContextAmd64 context;
    ucontext_t ownContext;
    char temporaryPath[kPathBytes];
    SystemInfo system;
    char systemText[512];
    Directory directory[kStreamCount];
    std::uint32_t streamCount;
};

Scratch* scratch = nullptr;
std::atomic<bool> writing{false};

// Handed to SetAbandonedFilterCleanup to remove the unfinished ".part" file. The flag is set while
// WriteMiniDumpFile is at work, so outside a dump this does nothing.
void AbandonDumpInProgress() {
    if (writing.load() && scratch) ::unlink(scratch->temporaryPath);
}

// --- what is known before a crash

void PrepareSystemInfo(Scratch& s) {
    SystemInfo& system = s.system;
    system.processorArchitecture = kProcessorAmd64;
    system.platformId = kPlatformLinux;
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    // The field has 8 bits: 300 processors are stored as 255, and a failed query (-1) as 1.
    system.numberOfProcessors = static_cast<std::uint8_t>(processors > 255 ? 255 : (processors < 1 ? 1 : processors));
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        system.vendorId[0] = b;
        system.vendorId[1] = d;
        system.vendorId[2] = c;
    }
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        system.versionInformation = a;
        system.featureInformation = d;
        system.processorLevel = static_cast<std::uint16_t>((a >> 8) & 0xF);
        system.processorRevision = static_cast<std::uint16_t>(a & 0xFFFF);
    }
    if (__get_cpuid(0x80000001, &a, &b, &c, &d)) system.amdExtendedCpuFeatures = c;
    struct utsname names {};
    if (::uname(&names) != 0) return;
    // "6.1.0-13-amd64" gives 6, 1, 0.
    std::uint32_t numbers[3] = {};
    const char* cursor = names.release;
    // A part without digits stays 0: "6.1-rc1" gives 6, 1, 0, as the cursor stops at the dash.
    for (std::uint32_t& number : numbers) {
        while (*cursor >= '0' && *cursor <= '9') number = number * 10 + static_cast<std::uint32_t>(*cursor++ - '0');
        if (*cursor == '.') ++cursor;
    }
    system.majorVersion = numbers[0];
    system.minorVersion = numbers[1];
    system.buildNumber = numbers[2];
    s.systemText[0] = '\0';
    const char* const parts[] = {names.sysname, " ", names.release, " ", names.version, " ", names.machine};
    for (const char* part : parts) AppendText(s.systemText, sizeof(s.systemText), part);
}

// --- records

// A MINIDUMP_STRING: its length in bytes, UTF-16 code units and a NUL.
// Decoded here without the text helpers, which allocate.
Location AppendString(DumpOutput& out, Scratch& s, const char* text, std::size_t size) {
    std::size_t units = 0;
    char16_t* name = s.name + 2;  // the first two units hold the length
    // Leaves room for a surrogate pair in each round; longer text is cut.
    for (std::size_t i = 0; i < size && units + 2 <= kNameUnits;) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Stays for a stray byte or a sequence cut off by the end of the text: one replacement
        // character, then decoding goes on at the next byte.
        std::uint32_t code = 0xFFFD;
        std::size_t length = 1;
        if (byte < 0x80) {
            code = byte;
        } else if ((byte & 0xE0) == 0xC0 && i + 1 < size) {
            code = ((byte & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
            length = 2;
        } else if ((byte & 0xF0) == 0xE0 && i + 2 < size) {
            code = ((byte & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
            length = 3;
        } else if ((byte & 0xF8) == 0xF0 && i + 3 < size) {
            code = ((byte & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12) | ((text[i + 2] & 0x3Fu) << 6) |
                   (text[i + 3] & 0x3Fu);
            length = 4;
        }
        i += length;
        if (code >= 0x10000 && code <= 0x10FFFF) {
            // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten,
            // 0x200, give 0xDE00.
            code -= 0x10000;
            name[units++] = static_cast<char16_t>(0xD800 + (code >> 10));
            name[units++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            name[units++] = static_cast<char16_t>(code > 0xFFFF ? 0xFFFD : code);
        }
    }
    name[units] = 0;
    // The length leaves out the NUL, though the NUL is written: "ab" has length 4 and takes 4 + 6
    // = 10 bytes.
    const auto bytes = static_cast<std::uint32_t>(units * sizeof(char16_t));
    std::memcpy(s.name, &bytes, sizeof(bytes));
    out.Align();
    return out.Append(s.name, sizeof(bytes) + (units + 1) * sizeof(char16_t));
}

void AddStream(Scratch& s, std::uint32_t type, Location location) {
    // An empty location gets no directory entry. A list without entries does get one, as its count
    // alone takes 4 bytes.
    if (location.dataSize == 0 || s.streamCount >= kStreamCount) return;
    s.directory[s.streamCount++] = Directory{type, location};
}

// A list stream: the count, then the entries right after it.
template <typename Entry>
Location AppendList(DumpOutput& out, const Entry* entries, std::uint32_t count) {
    out.Align();
    const Location head = out.Append(&count, sizeof(count));
    // Aligning here would part the entries from their count. The two locations are then joined
    // into one: three 16-byte entries give 4 + 48 = 52 bytes, starting at head.rva.
    const Location body = out.Append(entries, count * sizeof(Entry));
    if (out.Failed()) return {};
    return {head.dataSize + body.dataSize, head.rva};
}

MemoryDescriptor AppendStack(DumpOutput& out, const Scratch& s, std::uint64_t stackPointer) {
    const Region* region = FindRegion(s.regions, s.regionCount, stackPointer);
    if (!region || !region->readable) return {};
    // Goes below the stack pointer but not out of the region: with the region at 0x7000 and the
    // pointer at 0x7040, 0x6FC0 is too low and the copy starts at 0x7000.
    const std::uint64_t start = stackPointer - kRedZone >= region->start ? stackPointer - kRedZone : region->start;
    // Cut at the high end, because the stack grows downward and the innermost frames lie lowest.
    const std::uint64_t end = region->end - start > kLargestStack ? start + kLargestStack : region->end;
    out.Align();
    return {start, out.AppendMemory(start, static_cast<std::size_t>(end - start))};
}

void AppendThread(DumpOutput& out, Scratch& s, std::uint32_t index, int id, const EXCEPTION_POINTERS* exception) {
    s.context = ContextAmd64{};
    const bool crashing = static_cast<std::uint32_t>(id) == s.crashingThread;
    if (crashing) {
        ContextFromSignal(exception && exception->ContextRecord ? *exception->ContextRecord : s.ownContext, s.context);
    } else {
        std::uint64_t stackPointer = 0, instructionPointer = 0;
        // A running thread yields no registers. Its record is still written, with an empty context
        // and no stack.
        if (ReadBlockedThreadRegisters(id, stackPointer, instructionPointer)) {
            ContextFromPointers(stackPointer, instructionPointer, s.context);
        }
    }
    Thread& thread = s.threads[index];
    thread = Thread{};
    thread.threadId = static_cast<std::uint32_t>(id);
    out.Align();
    thread.context = out.Append(&s.context, sizeof(s.context));
    // AppendException refers to this context, so the threads must be written before the exception.
    if (crashing) s.crashingContext = thread.context;
    if (s.context.rsp) thread.stack = AppendStack(out, s, s.context.rsp);
    s.stacks[index] = thread.stack;
}

void AppendThreadsAndStacks(DumpOutput& out, Scratch& s, const EXCEPTION_POINTERS* exception) {
    std::size_t count = ListThreads(s.threadIds, kThreads, s.directoryEntries, sizeof(s.directoryEntries));
    bool crashingListed = false;
    for (std::size_t i = 0; i < count; ++i) crashingListed |= static_cast<std::uint32_t>(s.threadIds[i]) == s.crashingThread;
    // When /proc gave no list, the dump still holds the calling thread, whose registers are known.
    if (!crashingListed && count < kThreads) s.threadIds[count++] = static_cast<int>(s.crashingThread);
    for (std::size_t i = 0; i < count; ++i) AppendThread(out, s, static_cast<std::uint32_t>(i), s.threadIds[i], exception);
    AddStream(s, kThreadListStream, AppendList(out, s.threads, static_cast<std::uint32_t>(count)));
    // Only descriptors of stacks that were really captured.
    std::uint32_t stacks = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Closing the gaps in place works because stacks never passes i: sizes 100, 0, 50 end up
        // as 100, 50.
        if (s.stacks[i].memory.dataSize > 0) s.stacks[stacks++] = s.stacks[i];
    }
    AddStream(s, kMemoryListStream, AppendList(out, s.stacks, stacks));
}

void AppendModules(DumpOutput& out, Scratch& s) {
    const std::size_t count = FindLoadedObjects(s.regions, s.regionCount, s.objects, kObjects);
    for (std::size_t i = 0; i < count; ++i) {
        const LoadedObject& object = s.objects[i];
        Module& module = s.modules[i];
        module = Module{};
        module.baseOfImage = object.base;
        module.sizeOfImage = static_cast<std::uint32_t>(object.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : object.size);
        // Names and build IDs go to the file ahead of the module list, since its entries need
        // their offsets and must stay together.
        module.moduleNameRva = AppendString(out, s, object.path.text, object.path.size).rva;
        if (object.buildIdSize > 0) {
            // The signature's 4 bytes, then the ID: a 20-byte build ID makes a 24-byte record.
            // buildIdSize must not exceed kMaximumBuildIdBytes, or the copy runs over the array.
            std::uint8_t record[4 + kMaximumBuildIdBytes];
            std::memcpy(record, &kElfBuildIdSignature, 4);
            std::memcpy(record + 4, object.buildId, object.buildIdSize);
            out.Align();
            module.cvRecord = out.Append(record, 4 + object.buildIdSize);
        }
    }
    AddStream(s, kModuleListStream, AppendList(out, s.modules, static_cast<std::uint32_t>(count)));
}

void AppendException(DumpOutput& out, Scratch& s, const EXCEPTION_POINTERS* exception) {
    if (!exception || !exception->ExceptionRecord) return;
    ExceptionStream stream;
    stream.threadId = s.crashingThread;
    stream.record.exceptionCode = exception->ExceptionRecord->ExceptionCode;
    stream.record.exceptionFlags = exception->ExceptionRecord->ExceptionFlags;
    stream.record.exceptionAddress = reinterpret_cast<std::uintptr_t>(exception->ExceptionRecord->ExceptionAddress);
    stream.threadContext = s.crashingContext;
    out.Align();
    AddStream(s, kExceptionStream, out.Append(&stream, sizeof(stream)));
}

void AppendFixedStreams(DumpOutput& out, Scratch& s) {
    // A copy, because csdVersionRva is an offset in this one file while s.system serves later
    // dumps too.
    SystemInfo system = s.system;
    system.csdVersionRva = AppendString(out, s, s.systemText, std::strlen(s.systemText)).rva;
    out.Align();
    AddStream(s, kSystemInfoStream, out.Append(&system, sizeof(system)));
    MiscInfo misc;
    misc.flags1 = kMiscProcessId;
    misc.processId = static_cast<std::uint32_t>(::getpid());
    out.Align();
    AddStream(s, kMiscInfoStream, out.Append(&misc, sizeof(misc)));
    out.Align();
    AddStream(s, kLinuxMapsStream, out.Append(s.maps, s.mapsSize));
    out.Align();
    AddStream(s, kLinuxProcStatusStream, out.Append(s.status, s.statusSize));
}

bool WriteDump(int fd, Scratch& s, const EXCEPTION_POINTERS* exception) {
    s.streamCount = 0;
    s.crashingContext = {};
    s.crashingThread = static_cast<std::uint32_t>(::syscall(SYS_gettid));
    // Without a context from the signal, this thread's registers are taken here, and its stack is
    // captured from this call outward.
    if (!exception || !exception->ContextRecord) ::getcontext(&s.ownContext);
    s.mapsSize = ReadProcFile("/proc/self/maps", s.maps, sizeof(s.maps));
    s.statusSize = ReadProcFile("/proc/self/status", s.status, sizeof(s.status));
    s.regionCount = ParseMaps(s.maps, s.mapsSize, s.regions, kRegions);

    // Leaves room at the front for the header and a full directory. Both are written last, when
    // the locations and the number of streams are known.
    DumpOutput out(fd, sizeof(Header) + sizeof(s.directory));
    AppendThreadsAndStacks(out, s, exception);
    AppendModules(out, s);
    AppendException(out, s, exception);
    AppendFixedStreams(out, s);

    Header header;
    header.streamCount = s.streamCount;
    header.streamDirectoryRva = sizeof(Header);
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    header.timeDateStamp = static_cast<std::uint32_t>(now.tv_sec);
    out.WriteAt(sizeof(Header), s.directory, s.streamCount * sizeof(Directory));
    out.WriteAt(0, &header, sizeof(header));
    // Failures stick in out, so one test covers the writes. fsync puts the data on disk before the
    // caller gives the file its final name.
    return !out.Failed() && ::fsync(fd) == 0;
}

}  // namespace

// Must run before a crash, as WriteMiniDumpFile returns false without it. Once it has succeeded, a
// further call changes nothing and returns true.
bool PrepareMiniDumpWriter() {
#if !defined(__x86_64__)
    return false;
#else
    if (scratch) return true;
    void* memory = ::mmap(nullptr, sizeof(Scratch), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
    auto* prepared = static_cast<Scratch*>(memory);
    PrepareSystemInfo(*prepared);
    // Set only after the system information is complete, since a crash may come at any moment and
    // a non-null pointer means ready.
    scratch = prepared;
    SetAbandonedFilterCleanup(&AbandonDumpInProgress);
    return true;
#endif
}

bool WriteMiniDumpFile(const char* path, const EXCEPTION_POINTERS* exception) {
    if (!scratch || !path || !*path) return false;
    bool expected = false;
    // A second caller is turned away at once: waiting could hang for ever if the crash came in the
    // very thread that is writing.
    if (!writing.compare_exchange_strong(expected, true)) return false;  // one dump at a time
    Scratch& s = *scratch;
    s.temporaryPath[0] = '\0';
    bool written = AppendText(s.temporaryPath, sizeof(s.temporaryPath), path) &&
                   AppendText(s.temporaryPath, sizeof(s.temporaryPath), ".part");
    // O_EXCL turns an existing ".part" file into a failure, and that file is left alone, because
    // fd is then -1 and the unlink below is skipped.
    const int fd = written ? ::open(s.temporaryPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600) : -1;
    written = fd >= 0 && WriteDump(fd, s, exception);
    if (fd >= 0) ::close(fd);
    // The final name appears only with a complete dump behind it; rename replaces an older file
    // there in one step.
    if (written) written = ::rename(s.temporaryPath, path) == 0;
    if (!written && fd >= 0) ::unlink(s.temporaryPath);
    writing.store(false);
    return written;
}

}  // namespace platform
