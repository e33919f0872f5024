#include "services/localization_string_resources.h"

#include <array>
#include <map>
#include <string>

namespace {

constexpr WORD kStoredLanguage = 1033;
constexpr UINT kStringsPerBlock = 16;

struct StringResource {
    UINT id;
    const char16_t* text;
};

// Only the texts the program asks for by id; the window framework keeps its own.
constexpr StringResource kStringResources[] = {
    {128, u"KorvelVimoPictrix"},
    {129, u"Save changes in file \"%{file}@\"?"},
    {130, u"%{file_name}@ - %{common_name}@"},
    {131, u"Korvel.Vimo"},
};

// Each block as the resource compiler lays it out: per string its length,
// then its units, without terminator; absent strings have length 0.
std::map<UINT, std::u16string> BuildBlocks() {
    std::map<UINT, std::array<std::u16string, kStringsPerBlock>> strings;
    for (const StringResource& resource : kStringResources)
        strings[resource.id / kStringsPerBlock + 1][resource.id % kStringsPerBlock] = resource.text;
    std::map<UINT, std::u16string> blocks;
    for (const auto& [number, texts] : strings) {
        std::u16string& block = blocks[number];
        for (const std::u16string& text : texts) {
            block.push_back(static_cast<char16_t>(text.size()));
            block += text;
        }
    }
    return blocks;
}

}  // namespace

std::u16string_view FindStringTableBlock(HMODULE module, WORD language, UINT blockNumber) {
    static const std::map<UINT, std::u16string> blocks = BuildBlocks();
    if (module != nullptr) return {};
    if (language != 0 && language != kStoredLanguage) return {};
    const auto block = blocks.find(blockNumber);
    return block == blocks.end() ? std::u16string_view() : std::u16string_view(block->second);
}
