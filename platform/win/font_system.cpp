/*
 * Builds the process's Pango font map and hands out two cached contexts, one antialiased and one
 * not. The constructor loads the system fontconfig rules, adds the first mapping file that parses,
 * builds the font list and attaches the result to the map; contexts are made later, on first
 * request. Context() fills its cache without locking, so callers hold Lock() around it and around
 * their use of the result.
 */
#include "platform/win/font_system.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <system_error>
#include <vector>

namespace platform {
namespace {

constexpr const char* kConfigurationName = "pictrix-fonts.conf";

// Follows the link to the running binary, so the result doesn't depend on the working directory.
// The error_code overload turns a failed read into nullopt instead of an exception.
std::optional<std::filesystem::path> ExecutableFolder() {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return executable.parent_path();
}

// The system configuration plus our mappings; null when fontconfig fails.
FcConfig* LoadConfiguration(std::optional<std::filesystem::path>& loaded) {
    // FcInitLoadConfig reads the rules without building the font set, so the mapping can still be
    // added before FcConfigBuildFonts runs.
    FcConfig* config = FcInitLoadConfig();
    if (!config) return nullptr;
    for (const std::filesystem::path& candidate : FontConfigurationCandidates()) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(candidate, error)) continue;
        // FcFalse keeps fontconfig from complaining aloud. A file that fails to parse is passed
        // over for the next candidate.
        if (FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(candidate.c_str()), FcFalse)) {
            loaded = candidate;
            break;
        }
    }
    FcConfigBuildFonts(config);
    return config;
}

PangoContext* MakeContext(PangoFontMap* fontMap, bool antialiased) {
    PangoContext* context = pango_font_map_create_context(fontMap);
    pango_cairo_context_set_resolution(context, 96.0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, antialiased ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    // Whole-pixel advances, as GDI measures, so that measuring and drawing agree.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    // Pango takes its own copy of the options, so they can be destroyed at once.
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    return context;
}

}  // namespace

std::vector<std::filesystem::path> FontConfigurationCandidates() {
    std::vector<std::filesystem::path> candidates;
    if (std::optional<std::filesystem::path> folder = ExecutableFolder()) {
        candidates.push_back(*folder / "fonts" / kConfigurationName);
        candidates.push_back(*folder / ".." / "share" / "pictrix" / "fonts" / kConfigurationName);
    }
#ifdef PICTRIX_FONTS_DIR
    candidates.push_back(std::filesystem::path(PICTRIX_FONTS_DIR) / kConfigurationName);
#endif
    return candidates;
}

FontSystem& FontSystem::Instance() {
    static FontSystem* instance = new FontSystem;  // lives to the end: Pango objects are never torn down mid-call
    return *instance;
}

FontSystem::FontSystem() {
    fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (FcConfig* config = LoadConfiguration(loaded_)) {
        if (fontMap_ && PANGO_IS_FC_FONT_MAP(fontMap_)) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), config);
        FcConfigDestroy(config);  // the font map holds its own reference
    }
    // The FreeType request gives null when cairo lacks that backend; the platform's default map
    // then stands in.
    if (!fontMap_) fontMap_ = pango_cairo_font_map_new();
}

PangoContext* FontSystem::Context(bool antialiased) {
    // A reference to the cache slot, so the assignment below fills the member itself.
    PangoContext*& context = antialiased ? smooth_ : sharp_;
    if (!context) context = MakeContext(fontMap_, antialiased);
    return context;
}

}  // namespace platform
