/*
 * Lays out the structures a dump is built of, byte for byte as they stand in the file. A Header
 * leads to the Directory entries, each of which gives a stream's type and place; the records in
 * the streams then refer to stacks, contexts and build ids by file offset, not by address. Field
 * order and width are therefore fixed by the format, and the assertions at the end stop the build
 * when a record changes size.
 */
#pragma once

// The records of the minidump file format as debuggers read it
// (little-endian, 4-byte packing), with the stream numbers that Linux
// dumps use for the process's maps and status.

#include <cstdint>

namespace platform::minidump {

constexpr std::uint32_t kSignature = 0x504D444D;  // "MDMP"
constexpr std::uint32_t kVersion = 0xA793;
constexpr std::uint32_t kThreadListStream = 3;
constexpr std::uint32_t kModuleListStream = 4;
constexpr std::uint32_t kMemoryListStream = 5;
constexpr std::uint32_t kExceptionStream = 6;
constexpr std::uint32_t kSystemInfoStream = 7;
constexpr std::uint32_t kMiscInfoStream = 15;
constexpr std::uint32_t kLinuxProcStatusStream = 0x47670004;
constexpr std::uint32_t kLinuxMapsStream = 0x47670009;
constexpr std::uint16_t kProcessorAmd64 = 9;
constexpr std::uint32_t kPlatformLinux = 0x8201;
constexpr std::uint32_t kElfBuildIdSignature = 0x4270454C;  // "BpEL": a code-view record holding an ELF build id
constexpr std::uint32_t kMiscProcessId = 1;
constexpr std::uint32_t kContextAmd64 = 0x00100000;
constexpr std::uint32_t kContextControl = kContextAmd64 | 0x1;
// The CPU bit and the group bits are combined, which gives 0x10000F here.
constexpr std::uint32_t kContextFull = kContextAmd64 | 0x1 | 0x2 | 0x4 | 0x8;  // control, integer, segments, floating point

#pragma pack(push, 4)

// Size comes before offset, and DumpOutput fills the pair by position, so the two must not be
// swapped. The offset counts from the start of the file, and its 32 bits bound how large a dump
// can grow.
struct Location {
    std::uint32_t dataSize = 0;
    std::uint32_t rva = 0;
};

// Ties an address in the process to its copy in the file: 0x2000 bytes from address
// 0x7FFC00001000, saved at offset 0x400, give that start and a memory of {0x2000, 0x400}.
struct MemoryDescriptor {
    std::uint64_t start = 0;
    Location memory;
};

struct Header {
    std::uint32_t signature = kSignature;
    std::uint32_t version = kVersion;
    std::uint32_t streamCount = 0;
    std::uint32_t streamDirectoryRva = 0;
    std::uint32_t checkSum = 0;
    std::uint32_t timeDateStamp = 0;
    std::uint64_t flags = 0;
};

struct Directory {
    std::uint32_t streamType = 0;
    Location location;
};

struct Thread {
    std::uint32_t threadId = 0;
    std::uint32_t suspendCount = 0;
    std::uint32_t priorityClass = 0;
    std::uint32_t priority = 0;
    std::uint64_t teb = 0;
    MemoryDescriptor stack;
    Location context;
};

struct FixedFileInfo {
    std::uint32_t fields[13] = {};
};

// Shows why the packing matters: the fields add up to 108 bytes, while natural alignment would pad
// the record to 112 and shift each later entry of a module array.
struct Module {
    std::uint64_t baseOfImage = 0;
    std::uint32_t sizeOfImage = 0;
    std::uint32_t checkSum = 0;
    std::uint32_t timeDateStamp = 0;
    // A bare offset is enough, since a string in a minidump carries its own length in front.
    std::uint32_t moduleNameRva = 0;
    FixedFileInfo versionInfo;
    Location cvRecord;
    Location miscRecord;
    std::uint64_t reserved0 = 0;
    std::uint64_t reserved1 = 0;
};

struct ExceptionRecord {
    std::uint32_t exceptionCode = 0;
    std::uint32_t exceptionFlags = 0;
    std::uint64_t exceptionRecord = 0;
    std::uint64_t exceptionAddress = 0;
    // Tells how many entries of exceptionInformation are meaningful.
    std::uint32_t numberParameters = 0;
    // Spelled out because 4-byte packing adds no gap by itself; it puts the array at offset 32.
    std::uint32_t unusedAlignment = 0;
    std::uint64_t exceptionInformation[15] = {};
};

struct ExceptionStream {
    std::uint32_t threadId = 0;
    std::uint32_t alignment = 0;
    ExceptionRecord record;
    Location threadContext;
};

struct SystemInfo {
    std::uint16_t processorArchitecture = 0;
    std::uint16_t processorLevel = 0;
    std::uint16_t processorRevision = 0;
    std::uint8_t numberOfProcessors = 0;
    std::uint8_t productType = 0;
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
    std::uint32_t buildNumber = 0;
    std::uint32_t platformId = 0;
    std::uint32_t csdVersionRva = 0;
    std::uint16_t suiteMask = 0;
    std::uint16_t reserved2 = 0;
    std::uint32_t vendorId[3] = {};
    std::uint32_t versionInformation = 0;
    std::uint32_t featureInformation = 0;
    std::uint32_t amdExtendedCpuFeatures = 0;
};

struct MiscInfo {
    // Readers use the size to tell which fields are present, and flags1 to tell which of them hold
    // values.
    std::uint32_t sizeOfInfo = sizeof(MiscInfo);
    std::uint32_t flags1 = 0;
    std::uint32_t processId = 0;
    std::uint32_t processCreateTime = 0;
    std::uint32_t processUserTime = 0;
    std::uint32_t processKernelTime = 0;
};

// The register context of an x86-64 thread.
struct ContextAmd64 {
    std::uint64_t homes[6] = {};
    std::uint32_t contextFlags = 0;
    std::uint32_t mxCsr = 0;
    std::uint16_t segCs = 0, segDs = 0, segEs = 0, segFs = 0, segGs = 0, segSs = 0;
    std::uint32_t eFlags = 0;
    std::uint64_t debugRegisters[6] = {};
    // This is the processor's numbering of the registers, not alphabetical order. Reordering them
    // would keep the size, so no assertion would catch it.
    std::uint64_t rax = 0, rcx = 0, rdx = 0, rbx = 0, rsp = 0, rbp = 0, rsi = 0, rdi = 0;
    std::uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
    std::uint64_t rip = 0;
    // Starts at offset 256, after 120 bytes of leading fields and 17 registers of 8 bytes.
    std::uint8_t floatSave[512] = {};  // the FXSAVE area
    std::uint8_t vectorRegisters[26 * 16] = {};
    std::uint64_t vectorControl = 0;
    std::uint64_t debugControl = 0;
    std::uint64_t lastBranchToRip = 0;
    std::uint64_t lastBranchFromRip = 0;
    std::uint64_t lastExceptionToRip = 0;
    std::uint64_t lastExceptionFromRip = 0;
};

#pragma pack(pop)

static_assert(sizeof(Header) == 32);
static_assert(sizeof(Directory) == 12);
static_assert(sizeof(Thread) == 48);
static_assert(sizeof(Module) == 108);
static_assert(sizeof(ExceptionStream) == 168);
static_assert(sizeof(SystemInfo) == 56);
static_assert(sizeof(MiscInfo) == 24);
static_assert(sizeof(ContextAmd64) == 1232);

}  // namespace platform::minidump
