#pragma once

// The program's resources as the resource compiler (res/tools/rc_compiler)
// lays them out: each entry a type, an integer name and a language with its
// bytes in the Windows binary layout. FindResourceW and its kin read the
// current table.

#include "platform/win/types.h"

#include <cstddef>

namespace platform {

struct ResourceEntry {
    WORD type;
    WORD name;
    WORD language;
    const BYTE* data;
    DWORD size;
};

struct ResourceTable {
    const ResourceEntry* entries;
    std::size_t count;
};

// Compiled from res/pictrix.rc into the pictrix_resources library.
extern const ResourceTable kProgramResources;

// The table in use: the program's, unless a test installed another.
const ResourceTable& CurrentResourceTable();

// Installs a table for the lifetime of a test; handles from the table
// before stop working (they fail as stale handles do).
class ScopedResourceTable {
public:
    explicit ScopedResourceTable(const ResourceTable& table);
    ~ScopedResourceTable();
    ScopedResourceTable(const ScopedResourceTable&) = delete;
    ScopedResourceTable& operator=(const ScopedResourceTable&) = delete;

private:
    const ResourceTable* previous_;
};

}  // namespace platform
