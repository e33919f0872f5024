#pragma once

// The program's own texts in every language it speaks, keyed by string id.
// Built once, on first use, and never changed afterwards.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <unordered_map>

struct LocalizedStringEntry {
    std::int32_t id;
    const char* text;  // UTF-8, NUL-terminated, static storage
};

using LocalizedStringMap = std::unordered_map<std::int32_t, const char*>;
// Language code ("en", "ru", "tr", "uk") to that language's texts.
using LocalizationTableMap = std::map<std::string, LocalizedStringMap>;

const LocalizationTableMap& LocalizationTable();
LocalizationTableMap BuildLocalizationTable();

// One language's rows; every language lists the same ids.
std::span<const LocalizedStringEntry> EnglishStrings();
std::span<const LocalizedStringEntry> RussianStrings();
std::span<const LocalizedStringEntry> TurkishStrings();
std::span<const LocalizedStringEntry> UkrainianStrings();
