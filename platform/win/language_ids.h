/*
 * Packs a language and its regional variant into one 16-bit id and takes it apart again.
 */
#pragma once

// Windows language ids, shared by the locale queries and the resource lookup.

#include "platform/win/types.h"

using LANGID = WORD;

constexpr WORD PRIMARYLANGID(LANGID id) { return static_cast<WORD>(id & 0x3FF); }
constexpr WORD SUBLANGID(LANGID id) { return static_cast<WORD>(id >> 10); }
// The primary language fills the low 10 bits and the sublanguage the 6 above: 0x19 with 0x01 gives
// 0x0400 | 0x19 = 0x0419.
constexpr LANGID MAKELANGID(WORD primary, WORD sub) { return static_cast<LANGID>((sub << 10) | primary); }

constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD LANG_RUSSIAN = 0x19;
constexpr WORD LANG_TURKISH = 0x1F;
constexpr WORD LANG_UKRAINIAN = 0x22;
constexpr WORD LANG_BELARUSIAN = 0x23;
constexpr WORD LANG_KAZAK = 0x3F;
constexpr WORD SUBLANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr WORD SUBLANG_ENGLISH_US = 0x01;
