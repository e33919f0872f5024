#include "app/images/dropped_files.h"

#include "app/images/global_memory_read.h"

namespace {

constexpr UINT kFileCount = 0xFFFFFFFF;
// A DROPFILES head and at least one name's end.
constexpr std::size_t kMinimumBlockBytes = 20;

}  // namespace

void GetDroppedFiles(HDROP drop, std::vector<std::wstring>& files) {
    files.clear();
    std::vector<std::uint8_t> block;
    ReadGlobalMemory(reinterpret_cast<HGLOBAL>(drop), block);
    if (block.size() <= kMinimumBlockBytes) return;
    const UINT count = DragQueryFileW(drop, kFileCount, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        // Asked for its length first, so no name is cut at a fixed buffer size.
        const UINT length = DragQueryFileW(drop, index, nullptr, 0);
        if (length == 0) continue;
        std::wstring name(length + 1, L'\0');
        const UINT copied = DragQueryFileW(drop, index, name.data(), length + 1);
        name.resize(copied);
        if (!name.empty()) files.push_back(std::move(name));
    }
}
