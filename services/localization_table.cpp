/*
 * Gathers the string rows of four languages into one map, by language code and then by id. It is
 * built on the first request and shared, unchanged, from then on.
 */
#include "services/localization_table.h"

namespace {

void AddLanguage(LocalizationTableMap& table, const char* code, std::span<const LocalizedStringEntry> rows) {
    LocalizedStringMap& texts = table[code];
    texts.reserve(rows.size());
    // emplace doesn't overwrite, so the first row of a repeated id wins.
    for (const LocalizedStringEntry& row : rows) texts.emplace(row.id, row.text);
}

}  // namespace

LocalizationTableMap BuildLocalizationTable() {
    LocalizationTableMap table;
    AddLanguage(table, "en", EnglishStrings());
    AddLanguage(table, "ru", RussianStrings());
    AddLanguage(table, "tr", TurkishStrings());
    AddLanguage(table, "uk", UkrainianStrings());
    return table;
}

const LocalizationTableMap& LocalizationTable() {
    static const LocalizationTableMap table = BuildLocalizationTable();
    return table;
}
