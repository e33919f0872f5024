#pragma once

// libjpeg reports fatal errors through error_exit, which must not return.
// We leave with longjmp back into a guarded function. The rule that keeps
// that safe: a guarded function declares no object with a destructor, and
// everything it touches lives in plain structs owned by its caller.

#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

#include <csetjmp>

namespace platform {

struct JpegErrorState {
    jpeg_error_mgr manager;  // first, so libjpeg's pointer is also ours
    std::jmp_buf jump;
};

// Installs the jumping error_exit and silences libjpeg's stderr messages.
jpeg_error_mgr* InstallJpegErrorHandler(JpegErrorState& state);

}  // namespace platform
