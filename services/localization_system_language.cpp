/*
 * Reduces the system's language identifier to one of four codes.
 */
#include "services/localization_system_language.h"

#include "platform/win/locale.h"

std::wstring LanguageFromSystem() {
    // The low ten bits are the primary language, so the region doesn't matter: 0x0419 becomes
    // 0x19.
    switch (GetUserDefaultUILanguage() & 0x3FF) {
        case 0x19:  // Russian
        case 0x23:  // Belarusian
        case 0x3F:  // Kazakh
            return L"ru";
        case 0x1F:
            return L"tr";
        case 0x22:
            return L"uk";
        default:
            return L"en";
    }
}
