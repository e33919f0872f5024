#pragma once

// The name a captured picture gets before it is first written: the local
// date and time, optionally a title, and the extension of the chosen
// picture type. The name lands in the downloads folder, so whatever part of
// it came from another program's window title is made safe for a file name.

#include "platform/win/types.h"

#include <ctime>
#include <string>

// Throws std::runtime_error when the local time can't be computed.
std::wstring MakeDefaultFileName(HWND capturedWindow, bool isFullScreenCapture, bool fullScreenAppVisible);

// The name built from a given local time, name style (0 or 1), title and
// picture type (1 = JPEG); the registry- and clock-free part of the above.
std::wstring ComposeDefaultFileName(const std::tm& localTime, DWORD nameStyle, const std::wstring& title,
                                    DWORD pictureType);

// "Desktop" for no window, the desktop or a window covering the whole
// primary screen, else the window's title (possibly empty).
std::wstring GetWindowTitleForName(HWND window);

// Control characters and " # * / : < > ? \ |.
bool IsForbiddenFileNameChar(wchar_t character);

// Drops every character outside the basic plane so that the name's length
// in UTF-16 units is its length in characters: a character beyond the basic
// plane (one surrogate pair in UTF-16) becomes one blank, and stray
// surrogate units are removed, every other one leaving a blank.
void ReplaceSurrogatePairs(std::wstring& text);
