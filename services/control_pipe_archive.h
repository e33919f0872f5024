#pragma once

// Fields of a structured control-pipe message, as the wide text archive
// that the peer's serialization library reads and writes. The archive text
// comes from another process: every archive error becomes a false result,
// the header is checked before the library reads it, and a string never
// claims more characters than the text holds, so a forged length can't
// make a huge allocation.
//
// The peer's wide characters are UTF-16 units, so its string lengths count
// units, not code points: the archive is read and written over a text of
// one element per UTF-16 unit, and each string field is converted between
// that form and program text.

#include <boost/archive/text_wiarchive.hpp>
#include <boost/archive/text_woarchive.hpp>
#include <boost/serialization/string.hpp>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace ControlPipe::archive {

// Program text as one element per UTF-16 unit, and back (a lone surrogate becomes U+FFFD).
std::wstring ToUtf16Units(std::wstring_view text);
std::wstring FromUtf16Units(std::wstring_view units);

// True when the text starts with the header this library writes: the
// signature with its exact length, and a library version no newer than ours.
bool HeaderIsSound(std::wstring_view text);

template <typename Field>
const Field& AsUnits(const Field& field, std::wstring& scratch) {
    if constexpr (std::is_same_v<Field, std::wstring>) {
        scratch = ToUtf16Units(field);
        return scratch;
    } else {
        (void)scratch;
        return field;
    }
}

template <typename... Fields>
std::optional<std::wstring> SaveFields(const Fields&... fields) {
    try {
        std::wostringstream stream;
        {
            boost::archive::text_woarchive archive(stream);
            std::wstring scratch;
            ((archive << AsUnits(fields, scratch)), ...);
        }
        if (!stream) return std::nullopt;
        return FromUtf16Units(stream.str());
    } catch (...) {
        return std::nullopt;
    }
}

// True when the string length that comes next in the stream fits the
// characters left after it; the stream is left where it was.
bool StringLengthFits(std::wistream& stream);

template <typename Field>
bool LoadField(boost::archive::text_wiarchive& archive, std::wistream& stream, Field& field) {
    if constexpr (std::is_same_v<Field, std::wstring>) {
        if (!StringLengthFits(stream)) return false;
        archive >> field;
        field = FromUtf16Units(field);
    } else {
        archive >> field;
    }
    return true;
}

// Reads the fields in order; they change only when all of them were read.
template <typename... Fields>
bool LoadFields(const std::wstring& text, Fields&... fields) {
    try {
        const std::wstring units = ToUtf16Units(text);
        if (!HeaderIsSound(units)) return false;
        std::wistringstream stream(units);
        boost::archive::text_wiarchive archive(stream);
        std::tuple<Fields...> read;
        const bool ok = std::apply(
            [&](auto&... values) { return (LoadField(archive, stream, values) && ...); }, read);
        if (!ok) return false;
        std::tie(fields...) = std::move(read);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace ControlPipe::archive
