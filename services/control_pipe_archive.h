#pragma once

// Fields of a structured control-pipe message, as the wide text archive
// that the peer's serialization library reads and writes. The archive text
// comes from another process: every archive error becomes a false result,
// and a string never claims more characters than the text holds, so a
// forged length can't make a huge allocation.

#include <boost/archive/text_wiarchive.hpp>
#include <boost/archive/text_woarchive.hpp>
#include <boost/serialization/string.hpp>

#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>

namespace ControlPipe::archive {

template <typename... Fields>
std::optional<std::wstring> SaveFields(const Fields&... fields) {
    try {
        std::wostringstream stream;
        {
            boost::archive::text_woarchive archive(stream);
            (archive << ... << fields);
        }
        return stream.str();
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
    }
    archive >> field;
    return true;
}

// Reads the fields in order; they change only when all of them were read.
template <typename... Fields>
bool LoadFields(const std::wstring& text, Fields&... fields) {
    try {
        std::wistringstream stream(text);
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
