/*
 * Reads window properties through Xlib and finds integers in an XSETTINGS block. The typed readers
 * share one path: Read fetches the value into a Raw, which owns Xlib's buffer until the reader has
 * copied it out, and a value of the wrong format counts as missing. FindXSettingsInteger needs no
 * display; it walks bytes already fetched and tests the bounds before it reads a field.
 */
#include "platform/backend/gtk/x_properties.h"

#include <X11/Xatom.h>

#include <cstring>

namespace platform::gtk {

namespace {

// Frees Xlib's buffer on every way out of a reader. A copy would free it twice, so Raw is passed
// by reference.
struct Raw {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = nullptr;
    ~Raw() {
        if (data) XFree(data);
    }
};

bool Read(Display* display, Window window, Atom property, Atom type, Raw& raw) {
    // The length counts four-byte units, so 1 << 22 reads at most 16 MiB.
    unsigned long after = 0;
    if (XGetWindowProperty(display, window, property, 0, 1 << 22, False, type, &raw.type, &raw.format, &raw.count,
                           &after, &raw.data) != Success) {
        return false;
    }
    // A missing property still answers Success, but with type None.
    return raw.data != nullptr && raw.type != None;
}

// A property of another type comes back with no items, so it gives the same empty vector as a
// missing one.
template <typename T>
std::vector<T> ReadLongs(Display* display, Window window, Atom property, Atom type) {
    Raw raw;
    if (!Read(display, window, property, type, raw) || raw.format != 32) return {};
    // Xlib hands 32-bit items as longs.
    const auto* values = reinterpret_cast<const unsigned long*>(raw.data);
    return std::vector<T>(values, values + raw.count);
}

}  // namespace

// An empty property gives an empty vector, a missing one nullopt.
std::optional<std::vector<unsigned char>> ReadBytes(Display* display, Window window, Atom property) {
    Raw raw;
    if (!Read(display, window, property, AnyPropertyType, raw) || raw.format != 8) return std::nullopt;
    return std::vector<unsigned char>(raw.data, raw.data + raw.count);
}

std::vector<unsigned long> ReadCardinals(Display* display, Window window, Atom property) {
    return ReadLongs<unsigned long>(display, window, property, XA_CARDINAL);
}

std::vector<Window> ReadWindows(Display* display, Window window, Atom property) {
    return ReadLongs<Window>(display, window, property, XA_WINDOW);
}

std::vector<Atom> ReadAtoms(Display* display, Window window, Atom property) {
    return ReadLongs<Atom>(display, window, property, XA_ATOM);
}

std::optional<std::string> ReadUtf8(Display* display, Window window, Atom property) {
    auto bytes = ReadBytes(display, window, property);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::int32_t> FindXSettingsInteger(const std::vector<unsigned char>& data, const std::string& name) {
    if (data.size() < 12) return std::nullopt;
    const bool bigEndian = data[0] == 'B';
    auto card16 = [&](size_t at) -> std::uint32_t {
        return bigEndian ? (data[at] << 8) | data[at + 1] : data[at] | (data[at + 1] << 8);
    };
    auto card32 = [&](size_t at) -> std::uint32_t {
        return bigEndian ? (std::uint32_t(data[at]) << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3]
                         : data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (std::uint32_t(data[at + 3]) << 24);
    };
    auto padded = [](size_t n) { return (n + 3) & ~size_t(3); };
    const std::uint32_t count = card32(8);
    size_t at = 12;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + 4 > data.size()) return std::nullopt;
        const unsigned type = data[at];
        const size_t nameLength = card16(at + 2);
        const size_t nameAt = at + 4;
        // With at = 12, a 15-byte name starts at 16 and is padded to 16 bytes; after the four-byte
        // serial the value starts at 36.
        at = nameAt + padded(nameLength) + 4;  // the name, then the last-change serial
        if (at > data.size()) return std::nullopt;
        const bool matches = nameLength == name.size() && std::memcmp(&data[nameAt], name.data(), nameLength) == 0;
        if (type == 0) {  // integer
            if (at + 4 > data.size()) return std::nullopt;
            if (matches) return static_cast<std::int32_t>(card32(at));
            at += 4;
        } else if (type == 1) {  // string
            if (at + 4 > data.size()) return std::nullopt;
            const size_t length = card32(at);
            // Keeps padded() from wrapping to a small number where size_t has 32 bits.
            if (length > data.size()) return std::nullopt;
            at += 4 + padded(length);
        } else if (type == 2) {  // colour
            at += 8;
        } else {
            // The length of an unknown type's value can't be told, so the next entry can't be
            // found.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace platform::gtk
