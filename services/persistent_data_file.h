#pragma once

// Reading and replacing the small files the program keeps its data in
// (settings, usage counters). A file is read whole, up to a limit; it is
// replaced through the layer's atomic writer, so a reader sees either the
// old or the new content, never a part.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

enum class StoredFileStatus { Read, Missing, TooLarge, Unreadable };

struct StoredFile {
    StoredFileStatus status = StoredFileStatus::Missing;
    std::string content;
};

// Never throws.
StoredFile ReadStoredFile(const std::filesystem::path& path, std::size_t maxBytes);

// False, with the old file untouched and no temporary file left, when the
// folder is missing or the new content can't be written completely.
// Never throws.
[[nodiscard]] bool ReplaceStoredFile(const std::filesystem::path& path, std::string_view content);

// Keeps the bytes of a file that could not be read under "<name>.damaged"
// or the first free "<name>.damaged (N)" (a second link to the file, or a
// copy where links can't be made), never replacing anything, so that they
// stay for the user when a new file takes the name. False when no such
// name could be made. Never throws.
[[nodiscard]] bool KeepDamagedFile(const std::filesystem::path& path, std::filesystem::path& kept);
