#pragma once

// Texts of the user interface by numeric string id, in the current user-
// interface language ("en", "ru", "tr" or "uk"). Ids the built-in table
// lacks are read from the program's string resources. Used from the
// user-interface thread only.

#include "platform/win/types.h"

#include <map>
#include <string>

// The text of an id; empty when neither the table nor the resources have it.
std::wstring GetLocalizedString(int id);

// The language in use; decided from the system's language on first use
// unless SetUiLanguage chose one before.
std::wstring GetUiLanguage();
// Takes "en", "tr", "uk" or "ru" (also "be" and "kk", which read Russian),
// compared exactly; any other code leaves the language as it was.
void SetUiLanguage(const std::wstring& code);
// Forgets the language, so that the next GetUiLanguage asks the system again.
void ResetUiLanguage();

// One string resource of the module in one language; false (and an empty
// text) when the resource is missing or empty.
bool LoadResourceString(HMODULE module, WORD language, UINT id, std::wstring& text);
// The string resource in the neutral language, else in English (1033).
std::wstring LoadResourceStringWithFallback(UINT id);

// Replaces every occurrence of pattern in text; the search goes on after
// each inserted value, so a value that contains the pattern is inserted
// once. An empty pattern changes nothing. Returns -1.
int ReplaceAllOccurrences(std::wstring& text, const std::wstring& pattern, const std::wstring& value);

// A localised text with "%{key}@" placeholders.
class LocalizedTemplate {
public:
    explicit LocalizedTemplate(int id);
    // The first value set for a key stays.
    LocalizedTemplate& Set(const std::wstring& key, const std::wstring& value);
    std::wstring Format() const;

private:
    std::wstring text_;
    std::map<std::wstring, std::wstring> replacements_;  // pattern to value
};
