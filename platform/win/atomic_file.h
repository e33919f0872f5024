#pragma once

// The one way the program replaces a file it keeps or saves (settings,
// usage counters, the registry file, saved pictures): the bytes go to a
// new temporary file in the target's folder, are written completely and
// synced, and only then renamed over the target, after which the folder is
// synced too. A reader, a crash or a full disk leaves either the old file
// or the new one, never a part, and no temporary behind.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace platform {

struct AtomicWriteResult {
    bool ok = false;
    int error = 0;  // errno of the step that failed
    // Whether the temporary file could be made at all; a failure before it
    // is one of the folder (missing, not writable), after it one of the write.
    bool created = false;

    explicit operator bool() const { return ok; }
};

// Replaces path with bytes. A new file gets the permissions mode allows
// under the process's umask; a replaced one keeps its own. Never throws.
[[nodiscard]] AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path,
                                                    std::span<const std::uint8_t> bytes, unsigned mode = 0666);
[[nodiscard]] AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view text,
                                                    unsigned mode = 0666);

}  // namespace platform
