#include "platform/win/module.h"

#include <gtest/gtest.h>

// Newer calls the program looks up by name must be found in the libraries
// that Windows keeps them in.
TEST(WindowExportsTest, NewerCallsAreFoundByName) {
    struct Lookup { const wchar_t* library; const char* function; };
    const Lookup lookups[] = {
        {L"user32.dll", "GetDpiForWindow"},
        {L"user32.dll", "UpdateLayeredWindowIndirect"},
        {L"dwmapi.dll", "DwmGetWindowAttribute"},
        {L"shcore.dll", "GetDpiForMonitor"},
    };
    for (const Lookup& lookup : lookups) {
        HMODULE module = LoadLibraryW(lookup.library);
        ASSERT_NE(module, nullptr) << lookup.function;
        EXPECT_NE(GetProcAddress(module, lookup.function), nullptr) << lookup.function;
        FreeLibrary(module);
    }
}
