/*
 * Finds the ELF objects in the process's memory regions. A file region that starts at offset 0
 * with the ELF magic opens an object, later regions of the same file extend it, and its program
 * headers, read from memory, lead to the build id. The regions must be in address order. Memory is
 * touched only after the region list shows it as readable, and results go into the caller's array,
 * so nothing is allocated. An object without a build id is still reported, with buildIdSize 0.
 */
#include "platform/win/minidump_modules.h"

#include <cstring>
#include <elf.h>

namespace platform::minidump {

namespace {

constexpr std::uint64_t kPageMask = ~std::uint64_t{0xFFF};

bool SamePath(const Span& a, const Span& b) { return a.size == b.size && std::memcmp(a.text, b.text, a.size) == 0; }

// Anonymous regions have no path, and special ones such as [stack] don't begin with a slash.
bool IsFile(const Region& region) { return region.path.size > 0 && region.path.text[0] == '/'; }

template <typename T>
bool ReadObject(const Region* regions, std::size_t count, std::uint64_t address, T& value) {
    if (!IsReadable(regions, count, address, sizeof(T))) return false;
    std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof(T));
    return true;
}

// Walks one note segment for the GNU build id.
bool BuildIdFromNotes(const Region* regions, std::size_t count, std::uint64_t address, std::uint64_t size,
                      LoadedObject& object) {
    const std::uint64_t end = address + size;
    while (address + sizeof(Elf64_Nhdr) <= end) {
        Elf64_Nhdr note;
        if (!ReadObject(regions, count, address, note)) return false;
        const std::uint64_t name = address + sizeof(note);
        // Name and description are each padded to 4 bytes. With a 4-byte name and a 20-byte
        // description, the description starts 16 bytes into the note and the next note 36 bytes
        // in.
        const std::uint64_t description = name + ((note.n_namesz + 3) & ~3u);
        const std::uint64_t next = description + ((note.n_descsz + 3) & ~3u);
        // Stops at a note that runs past the segment, and makes sure that the walk moves forward.
        if (next > end || next <= address) return false;
        char owner[4] = {};
        // The four bytes compared include the terminating zero of "GNU". The size limit keeps the
        // copy within buildId.
        if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && ReadObject(regions, count, name, owner) &&
            std::memcmp(owner, "GNU", 4) == 0 && note.n_descsz <= kMaximumBuildIdBytes &&
            IsReadable(regions, count, description, note.n_descsz)) {
            std::memcpy(object.buildId, reinterpret_cast<const void*>(description), note.n_descsz);
            object.buildIdSize = note.n_descsz;
            return true;
        }
        address = next;
    }
    return false;
}

void ReadBuildId(const Region* regions, std::size_t count, LoadedObject& object) {
    Elf64_Ehdr header;
    if (!ReadObject(regions, count, object.base, header)) return;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return;
    if (header.e_phentsize != sizeof(Elf64_Phdr)) return;
    std::uint64_t bias = 0;
    bool loadSeen = false;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (!ReadObject(regions, count, object.base + header.e_phoff + i * sizeof(Elf64_Phdr), segment)) return;
        if (segment.p_type == PT_LOAD && !loadSeen) {
            // The bias turns the file's virtual addresses into real ones. A first segment at
            // address 0 gives the base itself; one linked at 0x400000 and loaded there gives 0.
            bias = object.base - (segment.p_vaddr & kPageMask);
            loadSeen = true;
        }
    }
    // Needs the bias, hence a second pass; without a load segment it doesn't run. An object can
    // have several note segments, so the search goes on until one yields the id.
    for (unsigned i = 0; loadSeen && i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (!ReadObject(regions, count, object.base + header.e_phoff + i * sizeof(Elf64_Phdr), segment)) return;
        if (segment.p_type == PT_NOTE &&
            BuildIdFromNotes(regions, count, bias + segment.p_vaddr, segment.p_memsz, object)) {
            return;
        }
    }
}

bool IsElfStart(const Region& region) {
    // These checks come first because the comparison below reads the memory directly.
    if (!region.readable || region.offset != 0 || region.end - region.start < SELFMAG) return false;
    return std::memcmp(reinterpret_cast<const void*>(region.start), ELFMAG, SELFMAG) == 0;
}

}  // namespace

std::size_t FindLoadedObjects(const Region* regions, std::size_t regionCount, LoadedObject* objects,
                              std::size_t capacity) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < regionCount && count < capacity; ++i) {
        const Region& first = regions[i];
        if (!IsFile(first) || !IsElfStart(first)) continue;
        LoadedObject& object = objects[count];
        object = LoadedObject{};
        object.base = first.start;
        object.path = first.path;
        std::uint64_t end = first.end;
        // The object's other segments follow it, with gaps for its bss.
        for (std::size_t j = i + 1; j < regionCount; ++j) {
            const Region& next = regions[j];
            // Another file ends the object, while an anonymous region is only stepped over. File
            // regions at 0x1000-0x3000 and 0x4000-0x5000 with an anonymous one between them give a
            // size of 0x4000; anonymous memory after the last file region isn't counted.
            if (IsFile(next) && !(SamePath(next.path, first.path) && next.inode == first.inode)) break;
            if (SamePath(next.path, first.path)) end = next.end;
        }
        object.size = end - object.base;
        ReadBuildId(regions, regionCount, object);
        ++count;
    }
    return count;
}

}  // namespace platform::minidump
