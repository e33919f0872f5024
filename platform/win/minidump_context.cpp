/*
 * Fills the dump's register contexts in one of two ways: the whole set from the ucontext a signal
 * handler receives, or just a stack and an instruction pointer. The contextFlags value tells a
 * debugger which groups of registers to trust. Fields that aren't assigned keep what the caller
 * passed in, so start from a fresh ContextAmd64, whose defaults are zero.
 */
#include "platform/win/minidump_context.h"

#include <cstring>

namespace platform::minidump {

#if defined(__x86_64__)

void ContextFromSignal(const ucontext_t& signal, ContextAmd64& context) {
    const greg_t* registers = signal.uc_mcontext.gregs;
    const auto value = [registers](int index) { return static_cast<std::uint64_t>(registers[index]); };
    context.contextFlags = kContextFull;
    context.rax = value(REG_RAX);
    context.rcx = value(REG_RCX);
    context.rdx = value(REG_RDX);
    context.rbx = value(REG_RBX);
    context.rsp = value(REG_RSP);
    context.rbp = value(REG_RBP);
    context.rsi = value(REG_RSI);
    context.rdi = value(REG_RDI);
    context.r8 = value(REG_R8);
    context.r9 = value(REG_R9);
    context.r10 = value(REG_R10);
    context.r11 = value(REG_R11);
    context.r12 = value(REG_R12);
    context.r13 = value(REG_R13);
    context.r14 = value(REG_R14);
    context.r15 = value(REG_R15);
    context.rip = value(REG_RIP);
    context.eFlags = static_cast<std::uint32_t>(value(REG_EFL));
    // CS, GS and FS share one slot, 16 bits each.
    const std::uint64_t segments = value(REG_CSGSFS);
    // For example, 0x000100020033 splits into CS 0x0033, GS 0x0002 and FS 0x0001.
    context.segCs = static_cast<std::uint16_t>(segments & 0xFFFF);
    context.segGs = static_cast<std::uint16_t>((segments >> 16) & 0xFFFF);
    context.segFs = static_cast<std::uint16_t>((segments >> 32) & 0xFFFF);
    // The pointer is null when no floating-point state was saved; floatSave and mxCsr then stay as
    // they were.
    if (signal.uc_mcontext.fpregs) {
        static_assert(sizeof(*signal.uc_mcontext.fpregs) == sizeof(context.floatSave));
        std::memcpy(context.floatSave, signal.uc_mcontext.fpregs, sizeof(context.floatSave));
        context.mxCsr = signal.uc_mcontext.fpregs->mxcsr;
    }
}

#else

void ContextFromSignal(const ucontext_t&, ContextAmd64&) {}

#endif

void ContextFromPointers(std::uint64_t stackPointer, std::uint64_t instructionPointer, ContextAmd64& context) {
    // Claiming only the control group keeps a debugger from showing the zeros in the other
    // registers as real values.
    context.contextFlags = kContextControl;
    context.rsp = stackPointer;
    context.rip = instructionPointer;
}

}  // namespace platform::minidump
