/*
 * Picks the language id from the environment by matching the leading letters of a locale name
 * against a small table, with United States English as the fallback.
 */
#include "platform/win/locale.h"

#include "platform/win/environment.h"

#include <cctype>
#include <string>

namespace platform {

namespace {

constexpr LANGID kEnglishUnitedStates = 0x0409;

struct Language {
    const char* code;
    WORD primary;
};

// The languages the program knows, and a few neighbours, by ISO 639-1 code.
constexpr Language kLanguages[] = {
    {"en", LANG_ENGLISH}, {"ru", LANG_RUSSIAN}, {"tr", LANG_TURKISH}, {"uk", LANG_UKRAINIAN},
    {"be", LANG_BELARUSIAN}, {"kk", LANG_KAZAK}, {"de", 0x07}, {"fr", 0x0C}, {"es", 0x0A},
    {"it", 0x10}, {"pl", 0x15}, {"pt", 0x16}, {"nl", 0x13}, {"cs", 0x05}, {"ja", 0x11}, {"zh", 0x04},
};

}  // namespace

// Letters up to the first other character form the code, in lower case; the region is ignored, so
// "pt_BR" gives "pt" and 0x0416.
LANGID LanguageIdFromLocaleName(std::string_view locale) {
    std::string code;
    for (const char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const Language& language : kLanguages) {
        if (code == language.code) return MAKELANGID(language.primary, SUBLANG_DEFAULT);
    }
    return kEnglishUnitedStates;
}

}  // namespace platform

LANGID GetUserDefaultUILanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::optional<std::string> value = platform::GetEnvironmentUtf8(name);
        // The first non-empty variable decides even if its language is unknown: LC_ALL=C gives
        // English although LANG names Russian.
        if (value && !value->empty()) return platform::LanguageIdFromLocaleName(*value);
    }
    return 0x0409;
}
