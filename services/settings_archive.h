#pragma once

// The settings record as the text of a Boost XML archive.

#include <optional>
#include <string>
#include <string_view>

class PersistentData;

// The largest settings file that is read; a real one is about 1 KiB.
inline constexpr std::size_t kMaxSettingsFileBytes = 64 * 1024;

// The archive text of the record (header, then the element "Data" at class
// version 10); empty when the archive could not be written.
std::optional<std::string> WriteSettingsArchive(const PersistentData& data);

// Reads an archive into data. The text is checked before the archive
// library sees it (size, header, signature, the closing tag), and every
// exception is caught: false with a reason in error; data may then hold
// part of the file, so callers read into a copy.
bool ReadSettingsArchive(std::string_view content, PersistentData& data, std::string& error);

// True when the text is an archive that a newer archive library, or a newer
// program (a later record version), wrote: this program must not replace it.
bool IsNewerSettingsArchive(std::string_view content);
