/*
 * Looks up interface texts for the current language and fills in their placeholders. A lookup goes
 * from the cache to the built-in table and then to the program's string resources, neutral
 * language first. The language and the cache are function-local statics without a lock. Changing
 * the language doesn't touch the cache; the next lookup notices the difference and empties it.
 */
#include "services/localization.h"

#include "services/localization_system_language.h"
#include "services/localization_table.h"

#include "platform/win/resource.h"
#include "platform/win/text.h"

#include <unordered_map>

namespace {

constexpr WORD kEnglishUnitedStates = 1033;
constexpr WORD kNeutralLanguage = 0;
constexpr UINT kStringsPerBlock = 16;

// Holds texts of one language at a time, the one named by language, so an id alone is enough as
// key.
struct LocalizedStringCache {
    std::wstring language;
    std::unordered_map<int, std::wstring> texts;
};

LocalizedStringCache& Cache() {
    static LocalizedStringCache cache;
    return cache;
}

std::wstring& StoredUiLanguage() {
    static std::wstring language;
    return language;
}

// Null, unlike an empty text, tells the caller to try the resources.
const char* FindInTable(const std::wstring& language, int id) {
    const LocalizationTableMap& table = LocalizationTable();
    const auto texts = table.find(platform::WideToUtf8(language));
    if (texts == table.end()) return nullptr;
    const auto text = texts->second.find(id);
    return text == texts->second.end() ? nullptr : text->second;
}

}  // namespace

std::wstring GetUiLanguage() {
    std::wstring& language = StoredUiLanguage();
    if (language.empty()) language = LanguageFromSystem();
    return language;
}

void SetUiLanguage(const std::wstring& code) {
    // Each code stored here is a key of the built-in table, which has no rows of its own for "be"
    // and "kk".
    if (code == L"be" || code == L"kk" || code == L"ru") {
        StoredUiLanguage() = L"ru";
    } else if (code == L"en" || code == L"tr" || code == L"uk") {
        StoredUiLanguage() = code;
    }
}

void ResetUiLanguage() { StoredUiLanguage().clear(); }

std::wstring GetLocalizedString(int id) {
    LocalizedStringCache& cache = Cache();
    const std::wstring language = GetUiLanguage();
    if (language != cache.language) {
        cache.language = language;
        cache.texts.clear();
    }
    if (const auto cached = cache.texts.find(id); cached != cache.texts.end()) return cached->second;
    if (const char* text = FindInTable(language, id)) {
        return cache.texts.emplace(id, platform::Utf8ToWide(text)).first->second;
    }
    // Resource texts are few and rarely asked for; they are not cached.
    return LoadResourceStringWithFallback(static_cast<UINT>(id));
}

// The block of sixteen counted UTF-16 strings that holds the id.
std::u16string_view FindStringBlock(HMODULE module, WORD language, UINT id) {
    // Resources are stored by block, not by string: id 130 gives (130 >> 4) + 1 = block 9, where
    // 130 & 15 = 2 is its place.
    const HRSRC found = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(static_cast<WORD>((id >> 4) + 1)), language);
    if (!found) return {};
    const auto* units = static_cast<const char16_t*>(LockResource(LoadResource(module, found)));
    if (!units) return {};
    return {units, SizeofResource(module, found) / sizeof(char16_t)};
}

bool LoadResourceString(HMODULE module, WORD language, UINT id, std::wstring& text) {
    text.clear();
    const std::u16string_view block = FindStringBlock(module, language, id);
    // Skip to the id's string; a block shorter than its counts is treated as missing.
    std::size_t at = 0;
    // Each string is one count followed by that many units, so the place is reached only by
    // walking over the earlier ones. For id 130 two strings are skipped; an absent one is a lone
    // zero and moves at by 1.
    for (UINT skip = id & (kStringsPerBlock - 1); skip > 0; --skip) {
        if (at >= block.size()) return false;
        at += 1 + block[at];
    }
    // The last test keeps a count that runs past the block's end from yielding a cut-off text.
    if (at >= block.size() || block[at] == 0 || at + 1 + block[at] > block.size()) return false;
    text = platform::Utf16ToWide(block.substr(at + 1, block[at]));
    return !text.empty();
}

std::wstring LoadResourceStringWithFallback(UINT id) {
    std::wstring text;
    if (LoadResourceString(nullptr, kNeutralLanguage, id, text)) return text;
    // The result can be ignored because a failed load leaves text empty.
    LoadResourceString(nullptr, kEnglishUnitedStates, id, text);
    return text;
}

int ReplaceAllOccurrences(std::wstring& text, const std::wstring& pattern, const std::wstring& value) {
    if (pattern.empty()) return -1;
    for (std::size_t at = text.find(pattern); at != std::wstring::npos; at = text.find(pattern, at)) {
        text.replace(at, pattern.size(), value);
        // Without this step, replacing "a" by "aa" would find its own output and never end.
        at += value.size();
    }
    return -1;
}

LocalizedTemplate::LocalizedTemplate(int id) : text_(GetLocalizedString(id)) {}

LocalizedTemplate& LocalizedTemplate::Set(const std::wstring& key, const std::wstring& value) {
    // The key is stored as the full placeholder, "file" as "%{file}@", so Format can search for it
    // directly.
    replacements_.emplace(L"%{" + key + L"}@", value);
    return *this;
}

std::wstring LocalizedTemplate::Format() const {
    // Works on a copy, so the template can be formatted again after further Set calls.
    std::wstring text = text_;
    for (const auto& [pattern, value] : replacements_) ReplaceAllOccurrences(text, pattern, value);
    return text;
}
