#include "platform/imaging/jpeg_error_handling.h"

namespace platform {
namespace {

[[noreturn]] void JumpOnError(j_common_ptr info) {
    auto* state = reinterpret_cast<JpegErrorState*>(info->err);
    std::longjmp(state->jump, 1);
}

// Warnings (corrupt entropy data, a premature end) are not failures; a
// damaged picture still shows what it holds.
void IgnoreMessage(j_common_ptr, int) {}
void IgnoreOutput(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* InstallJpegErrorHandler(JpegErrorState& state) {
    jpeg_error_mgr* manager = jpeg_std_error(&state.manager);
    manager->error_exit = JumpOnError;
    manager->emit_message = IgnoreMessage;
    manager->output_message = IgnoreOutput;
    return manager;
}

}  // namespace platform
