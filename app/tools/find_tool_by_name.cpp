/*
 * Compares the face name with three fixed names, ignoring the case of ASCII letters.
 */
#include "app/tools/find_tool_by_name.h"

#include "platform/win/text.h"

bool IsAllowedFontName(const std::wstring& faceName) {
    for (const wchar_t* allowed : {L"Arial", L"Comic Sans MS", L"Georgia"})
        if (platform::EqualsIgnoreAsciiCase(faceName, allowed)) return true;
    return false;
}
