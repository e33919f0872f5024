#pragma once

// In-memory dialog templates. A template holds what a dialog resource
// holds: the dialog's style, caption, font and size in dialog units, and
// its controls with class, text, id, style and rectangle in dialog units.
// Our templates are structures, not the packed UTF-16 records of Windows;
// the program only builds them and hands them to the dialog calls.

#include "platform/win/types.h"

#include <string>
#include <vector>

constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_NOFAILCREATE = 0x10;
constexpr DWORD DS_SETFOREGROUND = 0x200;
constexpr DWORD DS_CONTROL = 0x400;
constexpr DWORD DS_CENTER = 0x800;
constexpr DWORD DS_FIXEDSYS = 0x08;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

struct DLGITEMTEMPLATE {
    DWORD style = 0;
    DWORD dwExtendedStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    DWORD id = 0;
    std::wstring windowClass;  // "BUTTON", "EDIT", "STATIC" or a registered class
    std::wstring title;
    WORD titleOrdinal = 0;  // a resource id in place of the title (a static's picture)
};

struct DLGTEMPLATE {
    DWORD style = 0;
    DWORD dwExtendedStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    std::wstring title;
    // Used with DS_SETFONT.
    std::wstring fontFace;
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::vector<DLGITEMTEMPLATE> items;
};
using LPCDLGTEMPLATEW = const DLGTEMPLATE*;

namespace WTL {

// The builder the program fills before the first show.
class CMemDlgTemplate {
public:
    bool IsValid() const { return valid_; }
    void Reset() {
        template_ = DLGTEMPLATE{};
        valid_ = false;
    }

    // rect is in dialog units.
    void Create(bool extended, LPCWSTR caption, const RECT& rect, DWORD style = 0, DWORD exStyle = 0,
                LPCWSTR fontName = nullptr, WORD fontSize = 0, WORD weight = 0, BYTE italic = 0, BYTE charset = 0) {
        (void)extended;
        template_ = DLGTEMPLATE{};
        template_.style = style | (fontName ? DS_SETFONT : 0);
        template_.dwExtendedStyle = exStyle;
        SetRect(template_.x, template_.y, template_.cx, template_.cy, rect);
        template_.title = caption ? caption : L"";
        template_.fontFace = fontName ? fontName : L"";
        template_.pointSize = fontSize;
        template_.weight = weight;
        template_.italic = italic;
        template_.charset = charset;
        valid_ = true;
    }

    void AddControl(LPCWSTR windowClass, DWORD id, const RECT& rect, DWORD style, DWORD exStyle, LPCWSTR text) {
        DLGITEMTEMPLATE item;
        item.windowClass = windowClass ? windowClass : L"";
        item.id = id;
        SetRect(item.x, item.y, item.cx, item.cy, rect);
        item.style = style;
        item.dwExtendedStyle = exStyle;
        item.title = text ? text : L"";
        template_.items.push_back(std::move(item));
    }

    // Null until Create.
    LPCDLGTEMPLATEW GetTemplatePtr() const { return valid_ ? &template_ : nullptr; }

private:
    static void SetRect(short& x, short& y, short& cx, short& cy, const RECT& rect) {
        x = static_cast<short>(rect.left);
        y = static_cast<short>(rect.top);
        cx = static_cast<short>(rect.right - rect.left);
        cy = static_cast<short>(rect.bottom - rect.top);
    }

    DLGTEMPLATE template_;
    bool valid_ = false;
};

template <bool>
using CMemDlgTemplateT = CMemDlgTemplate;

}  // namespace WTL

using WTL::CMemDlgTemplate;
