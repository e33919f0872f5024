/*
 * Prepares and registers the window classes behind window objects. MakeClassInfo only fills in a
 * description; Register, called later, either completes it as a class of its own or merges it into
 * a copy of an existing class. It then keeps the atom and the replaced procedure for later calls.
 */
#include "platform/wtl/window_class_info.h"

#include "platform/win/cursor.h"
#include "platform/win/module.h"

#include <atomic>
#include <cwchar>

namespace platform {

ATL::CWndClassInfo MakeClassInfo(LPCWSTR className, UINT style, int background, LPCWSTR superclassOf) {
    ATL::CWndClassInfo info;
    info.m_wc.style = style;
    info.m_wc.lpszClassName = className;
    if (background >= 0) info.m_wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1));
    info.m_lpszOrigName = superclassOf;
    info.m_lpszCursorID = superclassOf ? nullptr : IDC_ARROW;
    return info;
}

}  // namespace platform

namespace ATL {
namespace {

void GenerateName(WCHAR* buffer, std::size_t capacity) {
    static std::atomic<unsigned> counter{0};
    std::swprintf(buffer, capacity, L"ATL:%08X", ++counter);
}

}  // namespace

ATOM CWndClassInfo::Register(WNDPROC procedure, WNDPROC* superProcedure) {
    // Once registered, the class keeps its first procedure: the one a later call passes is
    // ignored.
    if (m_atom != 0) {
        if (superProcedure) *superProcedure = m_pfnOrigWndProc;
        return m_atom;
    }
    WNDCLASSEXW wc = m_wc;
    WNDPROC original = DefWindowProcW;
    if (m_lpszOrigName) {
        WNDCLASSEXW base{};
        if (!GetClassInfoExW(nullptr, m_lpszOrigName, &base)) return 0;
        original = base.lpfnWndProc;
        // The copy brings the base class's background, cursor and extra bytes; m_wc adds only its
        // name and style bits.
        wc = base;
        wc.lpszClassName = m_wc.lpszClassName;
        wc.style = base.style | m_wc.style;
    } else if (m_lpszCursorID) {
        wc.hCursor = LoadCursorW(m_bSystemCursor ? nullptr : platform::ProgramModule(), m_lpszCursorID);
    }
    if (!wc.lpszClassName) {
        GenerateName(m_szAutoName, sizeof(m_szAutoName) / sizeof(m_szAutoName[0]));
        wc.lpszClassName = m_szAutoName;
    }
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.hInstance = platform::ProgramModule();
    m_atom = RegisterClassExW(&wc);
    if (m_atom == 0) return 0;
    // A generated name lives in this object's m_szAutoName, so the object must stay in place from
    // here on.
    m_wc.lpszClassName = wc.lpszClassName;
    m_pfnOrigWndProc = original;
    if (superProcedure) *superProcedure = original;
    return m_atom;
}

}  // namespace ATL
