#pragma once

// The user-interface language, read from LC_ALL, LC_MESSAGES and LANG (the
// first one set and not empty, as the C library orders them) and given as
// a Windows language id: "ru_RU.UTF-8" gives 0x0419, "tr" 0x041F, "uk_UA"
// 0x0422. "C", "POSIX", nothing set, or a language without an id here
// gives English (United States), 0x0409.

#include "platform/win/language_ids.h"
#include "platform/win/types.h"

#include <string_view>


LANGID GetUserDefaultUILanguage();

namespace platform {
// The language id of a locale name such as "de_DE.UTF-8@euro".
LANGID LanguageIdFromLocaleName(std::string_view locale);
}
