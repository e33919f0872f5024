#pragma once

// The one Pango font map of the process, over a fontconfig configuration
// that adds the program's face-name mappings (res/fonts/pictrix-fonts.conf)
// to the system's. It is made at the first text call. Pango is not safe to
// use from several threads at once, so every text call holds Lock().
//
// The mapping file is looked for beside the executable (fonts/ and
// ../share/pictrix/fonts/), then in the source tree the build came from.
// Without it, the system configuration alone chooses the fonts.

#include <pango/pango.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

class FontSystem {
public:
    static FontSystem& Instance();

    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

    // A Pango context that measures and draws at 96 pixels per inch with
    // integer metrics; antialiased or not. Valid while the process lives.
    PangoContext* Context(bool antialiased);

    // The mapping file that was loaded, if any.
    const std::optional<std::filesystem::path>& LoadedConfiguration() const { return loaded_; }

private:
    FontSystem();
    std::mutex mutex_;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* smooth_ = nullptr;
    PangoContext* sharp_ = nullptr;
    std::optional<std::filesystem::path> loaded_;
};

// Where the mapping file would be looked for, in order.
std::vector<std::filesystem::path> FontConfigurationCandidates();

}  // namespace platform
