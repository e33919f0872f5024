#pragma once

// Reading window properties, each read answering nothing when the window
// or the property is gone. Callers hold an XErrorTrap around foreign reads.

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::gtk {

std::optional<std::vector<unsigned char>> ReadBytes(Display* display, Window window, Atom property);
std::vector<unsigned long> ReadCardinals(Display* display, Window window, Atom property);
std::vector<Window> ReadWindows(Display* display, Window window, Atom property);
std::vector<Atom> ReadAtoms(Display* display, Window window, Atom property);
std::optional<std::string> ReadUtf8(Display* display, Window window, Atom property);

// The integer setting `name` in an _XSETTINGS_SETTINGS property; nothing
// when it is missing, of another type, or the data is cut short.
std::optional<std::int32_t> FindXSettingsInteger(const std::vector<unsigned char>& data, const std::string& name);

}  // namespace platform::gtk
