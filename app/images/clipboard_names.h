#pragma once

// The name under which other programs put PNG bytes on the clipboard and
// into drops.
inline constexpr wchar_t kPngFormatName[] = L"PNG";
