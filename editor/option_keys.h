#pragma once

// The keys under which objects, tools and the editor exchange style values.
// The value kind of each key is fixed; an object answers only for the keys
// and kinds it knows.
namespace CairoEditor::OptionKey {

inline constexpr const char* Color = "color";                    // Color
inline constexpr const char* ShadowColor = "shadow_color";       // Color
inline constexpr const char* OutlineColor = "outline_color";     // Color
inline constexpr const char* TextBackground = "text_background"; // Color (the global tool keeps an int)
inline constexpr const char* Font = "font";                      // string
inline constexpr const char* FontSize = "font_size";             // double
inline constexpr const char* DefaultObjectSize = "default_object_size";  // double
inline constexpr const char* Width = "width";                    // int
inline constexpr const char* Type = "type";                      // int
inline constexpr const char* Round = "round";                    // int and bool
inline constexpr const char* Circle = "circle";                  // bool
inline constexpr const char* Outline = "outline";                // bool
inline constexpr const char* TransparentAutoCrop = "transparent_autocrop";  // bool

}  // namespace CairoEditor::OptionKey
