#pragma once

// The user-interface language that the system's language asks for: "ru"
// for Russian, Belarusian and Kazakh, "tr", "uk", else "en".

#include <string>

std::wstring LanguageFromSystem();
