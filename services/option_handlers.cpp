/*
 * Turns the values given to a command-line option into a stored string or an action number; a
 * missing value is not an error, and both handlers return 0.
 */
#include "services/option_handlers.h"

#include <cwctype>

namespace {

std::wstring Upper(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return out;
}

}  // namespace

int ParseStringOption(const std::vector<std::wstring>& values, std::wstring& target, bool& flag) {
    flag = false;
    if (!values.empty()) target = values.front();
    return 0;
}

int ParseCaptureAction(const std::vector<std::wstring>& values, int& action) {
    action = 0;
    if (values.empty()) return 0;
    // Both sides are upper-cased before comparing, so "openfile" and "OpenFile" both become
    // "OPENFILE" and give 8.
    const std::wstring value = Upper(values.front());
    if (value == Upper(L"CaptureArea")) action = 1;
    if (value == Upper(L"CaptureScreen")) action = 6;
    if (value == Upper(L"OpenFile")) action = 8;
    return 0;
}
