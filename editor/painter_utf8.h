#pragma once

#include <string>

namespace CairoEditor {

// cairo puts a context into a permanent error state when it is handed text
// that is not UTF-8; the painter passes every text through this first.
// Returns the text itself when it is valid, otherwise a copy in which every
// ill-formed sequence is replaced by U+FFFD.
std::string ToValidUtf8(const std::string& text);

}  // namespace CairoEditor
