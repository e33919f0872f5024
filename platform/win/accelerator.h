#pragma once

// Keyboard accelerator tables: a key (with modifiers) becomes WM_COMMAND.

#include "platform/win/types.h"

struct MSG;

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};
using LPACCEL = ACCEL*;

// Null with ERROR_INVALID_PARAMETER for no entries.
HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// Copies up to `capacity` entries; with a null buffer returns the count.
int CopyAcceleratorTableW(HACCEL table, LPACCEL entries, int capacity);
// For a key (or character) message that matches an entry, sends WM_COMMAND
// (high word 1) to the window and returns TRUE. Virtual-key entries match
// WM_KEYDOWN and WM_SYSKEYDOWN with exactly their Shift, Ctrl and Alt;
// character entries match WM_CHAR and WM_SYSCHAR (FALT for the latter).
int TranslateAcceleratorW(HWND window, HACCEL table, MSG* message);
