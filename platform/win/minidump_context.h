#pragma once

// Register contexts of the dump from a signal's context.

#include "platform/win/minidump_format.h"

#include <ucontext.h>

namespace platform::minidump {

void ContextFromSignal(const ucontext_t& signal, ContextAmd64& context);
// Another thread's context of which only the stack and instruction
// pointers are known.
void ContextFromPointers(std::uint64_t stackPointer, std::uint64_t instructionPointer, ContextAmd64& context);

}  // namespace platform::minidump
