/*
 * Loads a whole minidump into memory and decodes it stream by stream into a ReadDump; a second
 * function takes the build id straight from an ELF file. The dump's data are reached by file
 * offset through Bytes, which refuses a range beyond the end. ReadMiniDump checks the header,
 * walks the stream directory and hands the thread and module lists to their own readers, which
 * append to the same dump. The first failure ends the reading with a reason in `error`, so no
 * half-filled dump is returned.
 */
#include "services/minidump_reader.h"

#include <cstring>
#include <elf.h>
#include <fstream>
#include <iterator>

namespace testing_support {

namespace {

using namespace platform::minidump;

class Bytes {
public:
    explicit Bytes(std::vector<char> data) : data_(std::move(data)) {}
    // The second test catches a sum that wraps around: offset 2^64-1 with size 2 gives 1, which
    // would pass the first. An empty range at the very end is allowed.
    bool Has(std::uint64_t offset, std::uint64_t size) const { return offset + size <= data_.size() && offset + size >= offset; }
    template <typename T>
    bool Read(std::uint64_t offset, T& value) const {
        if (!Has(offset, sizeof(T))) return false;
        // Copied rather than cast, because an offset in the file need not suit the alignment of T.
        std::memcpy(&value, data_.data() + offset, sizeof(T));
        return true;
    }
    // A range outside the file gives the same empty string as an empty one. A caller that must
    // tell them apart checks Has first, as ReadMiniDump does for every stream.
    std::string Text(const Location& location) const {
        return Has(location.rva, location.dataSize) ? std::string(data_.data() + location.rva, location.dataSize) : std::string();
    }
    // A length-prefixed UTF-16 string as UTF-8 (the tests use ASCII paths).
    std::optional<std::string> String(std::uint32_t rva) const {
        std::uint32_t bytes = 0;
        // The length counts bytes, so it must be even, and two more bytes are needed for the
        // terminator: "abc" has length 6 and takes 4 + 6 + 2 = 12 bytes.
        if (!Read(rva, bytes) || bytes % 2 != 0 || !Has(rva + 4, bytes + 2)) return std::nullopt;
        std::string text;
        for (std::uint32_t i = 0; i < bytes; i += 2) {
            char16_t unit = 0;
            Read(rva + 4 + i, unit);
            text += unit < 0x80 ? static_cast<char>(unit) : '?';
        }
        return text;
    }

private:
    std::vector<char> data_;
};

bool ReadThreads(const Bytes& bytes, const Location& location, ReadDump& dump, std::string& error) {
    std::uint32_t count = 0;
    // The size must fit the count exactly, which ties the number of entries to a stream already
    // known to lie inside the file. The reads of the entries below rely on this and do not test
    // their result.
    if (!bytes.Read(location.rva, count) || location.dataSize != 4 + count * sizeof(Thread)) {
        error = "thread list size";
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        Thread thread;
        bytes.Read(location.rva + 4 + i * sizeof(Thread), thread);
        DumpThread read;
        read.id = thread.threadId;
        read.stackStart = thread.stack.start;
        read.stackSize = thread.stack.memory.dataSize;
        // The stack's bytes are only checked to lie in the file, not copied. The context is
        // copied, and its size must be that of ContextAmd64.
        if (!bytes.Has(thread.stack.memory.rva, thread.stack.memory.dataSize) ||
            thread.context.dataSize != sizeof(ContextAmd64) || !bytes.Read(thread.context.rva, read.context)) {
            error = "thread " + std::to_string(i) + " out of the file";
            return false;
        }
        dump.threads.push_back(read);
    }
    return true;
}

bool ReadModules(const Bytes& bytes, const Location& location, ReadDump& dump, std::string& error) {
    std::uint32_t count = 0;
    if (!bytes.Read(location.rva, count) || location.dataSize != 4 + count * sizeof(Module)) {
        error = "module list size";
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        Module module;
        bytes.Read(location.rva + 4 + i * sizeof(Module), module);
        DumpModule read{module.baseOfImage, module.sizeOfImage, {}, {}};
        const std::optional<std::string> name = bytes.String(module.moduleNameRva);
        // Stays 0 for a module without a record. That is no error: such a module, like one with
        // another signature, just keeps an empty build id.
        std::uint32_t signature = 0;
        if (!name || (module.cvRecord.dataSize > 0 && !bytes.Read(module.cvRecord.rva, signature))) {
            error = "module " + std::to_string(i) + " out of the file";
            return false;
        }
        read.path = *name;
        if (module.cvRecord.dataSize > 4 && signature == kElfBuildIdSignature) {
            const std::string record = bytes.Text(module.cvRecord);
            // The signature takes the first four bytes and the id is the rest, so a record of 24
            // bytes gives an id of 20.
            read.buildId.assign(record.begin() + 4, record.end());
        }
        dump.modules.push_back(read);
    }
    return true;
}

}  // namespace

std::optional<ReadDump> ReadMiniDump(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened yields no bytes and so ends as a "header" error.
    const Bytes bytes(std::vector<char>(std::istreambuf_iterator<char>(in), {}));
    Header header;
    // Only the low 16 bits of the version are compared; the upper half may hold anything.
    if (!bytes.Read(0, header) || header.signature != kSignature || (header.version & 0xFFFF) != kVersion) {
        error = "header";
        return std::nullopt;
    }
    ReadDump dump;
    for (std::uint32_t i = 0; i < header.streamCount; ++i) {
        Directory entry;
        if (!bytes.Read(header.streamDirectoryRva + i * sizeof(Directory), entry) ||
            !bytes.Has(entry.location.rva, entry.location.dataSize)) {
            error = "stream " + std::to_string(i) + " out of the file";
            return std::nullopt;
        }
        // Recorded in directory order for every stream, including types that nothing below
        // decodes.
        dump.streamTypes.push_back(entry.streamType);
        const Location& at = entry.location;
        bool good = true;
        if (entry.streamType == kThreadListStream) good = ReadThreads(bytes, at, dump, error);
        if (entry.streamType == kModuleListStream) good = ReadModules(bytes, at, dump, error);
        if (entry.streamType == kMemoryListStream) {
            std::uint32_t count = 0;
            good = bytes.Read(at.rva, count) && at.dataSize == 4 + count * sizeof(MemoryDescriptor);
            dump.memoryRanges = count;
            if (!good) error = "memory list size";
        }
        if (entry.streamType == kExceptionStream) {
            ExceptionStream stream;
            good = at.dataSize == sizeof(stream) && bytes.Read(at.rva, stream);
            // Stored before the verdict is known; when the size is wrong, the whole dump is
            // dropped below.
            dump.exception = stream;
        }
        if (entry.streamType == kSystemInfoStream) {
            SystemInfo system;
            good = at.dataSize == sizeof(system) && bytes.Read(at.rva, system);
            dump.system = system;
            const std::optional<std::string> text = bytes.String(system.csdVersionRva);
            good = good && text.has_value();
            if (text) dump.systemText = *text;
        }
        if (entry.streamType == kMiscInfoStream) {
            MiscInfo misc;
            good = at.dataSize == sizeof(misc) && bytes.Read(at.rva, misc);
            dump.processId = misc.processId;
        }
        if (entry.streamType == kLinuxMapsStream) dump.maps = bytes.Text(at);
        if (entry.streamType == kLinuxProcStatusStream) dump.status = bytes.Text(at);
        if (!good) {
            // The list readers name their fault themselves; this supplies the stream type for the
            // others. Text already in `error` is kept, so the caller must pass it in empty.
            if (error.empty()) error = "stream " + std::to_string(entry.streamType);
            return std::nullopt;
        }
    }
    return dump;
}

std::vector<std::uint8_t> BuildIdOfFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Seeks from the start of the file each time, so reads may come in any order. A short read
    // counts as failure, and each use below then returns at once with no id.
    const auto readAt = [&in](std::uint64_t offset, void* target, std::size_t size) {
        in.seekg(static_cast<std::streamoff>(offset));
        return static_cast<bool>(in.read(static_cast<char*>(target), static_cast<std::streamsize>(size)));
    };
    Elf64_Ehdr header;
    if (!readAt(0, &header, sizeof(header))) return {};
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (!readAt(header.e_phoff + i * sizeof(segment), &segment, sizeof(segment))) return {};
        if (segment.p_type != PT_NOTE) continue;
        for (std::uint64_t note = segment.p_offset; note + sizeof(Elf64_Nhdr) <= segment.p_offset + segment.p_filesz;) {
            Elf64_Nhdr head;
            if (!readAt(note, &head, sizeof(head))) return {};
            // Name and description are each padded to a multiple of four. After the 12-byte
            // header, a name of 4 bytes puts the description at offset 16 of the note; a name of 5
            // would put it at 20.
            const std::uint64_t description = note + sizeof(head) + ((head.n_namesz + 3) & ~3u);
            if (head.n_type == NT_GNU_BUILD_ID) {
                std::vector<std::uint8_t> id(head.n_descsz);
                return readAt(description, id.data(), id.size()) ? id : std::vector<std::uint8_t>{};
            }
            // Moves on by at least the size of a note header, so the loop ends even when both
            // lengths are zero.
            note = description + ((head.n_descsz + 3) & ~3u);
        }
    }
    return {};
}

}  // namespace testing_support
