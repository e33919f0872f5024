#pragma once

// The header every WM_NOTIFY carries.

#include "platform/win/types.h"

struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};
using LPNMHDR = NMHDR*;
