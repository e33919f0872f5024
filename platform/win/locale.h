#pragma once

// The user-interface language, read from LC_ALL, LC_MESSAGES and LANG (the
// first one set and not empty, as the C library orders them) and given as
// a Windows language id: "ru_RU.UTF-8" gives 0x0419, "tr" 0x041F, "uk_UA"
// 0x0422. "C", "POSIX", nothing set, or a language without an id here
// gives English (United States), 0x0409.

#include "platform/win/types.h"

#include <string_view>

using LANGID = WORD;

constexpr WORD PRIMARYLANGID(LANGID id) { return static_cast<WORD>(id & 0x3FF); }
constexpr WORD SUBLANGID(LANGID id) { return static_cast<WORD>(id >> 10); }
constexpr LANGID MAKELANGID(WORD primary, WORD sub) { return static_cast<LANGID>((sub << 10) | primary); }

constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD LANG_RUSSIAN = 0x19;
constexpr WORD LANG_TURKISH = 0x1F;
constexpr WORD LANG_UKRAINIAN = 0x22;
constexpr WORD LANG_BELARUSIAN = 0x23;
constexpr WORD LANG_KAZAK = 0x3F;
constexpr WORD SUBLANG_DEFAULT = 0x01;

LANGID GetUserDefaultUILanguage();

namespace platform {
// The language id of a locale name such as "de_DE.UTF-8@euro".
LANGID LanguageIdFromLocaleName(std::string_view locale);
}
