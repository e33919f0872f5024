/*
 * Emits the shared byte-vector PngData code once.
 */
#include "editor/png_data.h"

namespace CairoEditor {

// Backs the header's extern declaration; without it, linking can fail.
template class PngData<std::vector<unsigned char>>;

}  // namespace CairoEditor
