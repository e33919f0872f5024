#pragma once

// Text output and measuring in the DC's selected font, colours and
// background mode. Glyphs are composed over what is there (the alpha of
// an ARGB bitmap outside them stays); an opaque background is filled with
// the background colour at full alpha. Every call fails with
// ERROR_INVALID_HANDLE for a stale DC.

#include "platform/win/font_types.h"
#include "platform/win/types.h"

constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// count -1: text ends at its terminator. Without DT_NOPREFIX "&x" shows x
// underlined and "&&" shows "&". Lines break at CR, LF and CR LF unless
// DT_SINGLELINE; DT_WORDBREAK also wraps between words at the rectangle's
// width (a word wider than that stands alone and overflows, unless an
// ellipsis flag shortens it); a break at the very end adds no line.
// DT_CALCRECT draws nothing and sets rect's right and bottom to the text's
// extent. DT_VCENTER and DT_BOTTOM apply to single lines. DT_EDITCONTROL
// leaves out a partly visible last line. Returns the text's height (with
// DT_VCENTER or DT_BOTTOM, from rect's top to the text's bottom), 0 on
// failure.
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);

// ETO_OPAQUE fills rect with the background colour first; ETO_CLIPPED clips
// the text to rect. (x, y) is the top-left corner of the text. Per-character
// advances (dx) are not supported and must be null.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);

// One line, no prefixes, no tab expansion; cy is the font's height.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
