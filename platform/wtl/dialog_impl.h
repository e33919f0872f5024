#pragma once

// CDialogImpl: a C++ object behind a dialog; its message map is the
// dialog procedure. A handled message's result goes to DWLP_MSGRESULT (or
// is returned directly for WM_INITDIALOG and the WM_CTLCOLOR family), as
// the dialog manager expects. CIndirectDialogImpl runs the dialog from the
// in-memory template the object builds before its first show.
//
// As with CWindowImpl, the dialog may be destroyed from inside one of its
// own handlers; OnFinalMessage runs when its outermost message returns.

#include "platform/wtl/atl_window.h"
#include "platform/wtl/dialog_manager.h"
#include "platform/wtl/dialog_resources.h"
#include "platform/wtl/dialog_template.h"
#include "platform/wtl/window_impl.h"

namespace platform {
// The dialog object whose creation is running on this thread.
void*& CreatingDialogObject();
}  // namespace platform

namespace ATL {

template <class TBase = CWindow>
class CDialogImplBaseT : public CWindowImplRoot<TBase> {
public:
    CDialogImplBaseT() = default;
    CDialogImplBaseT(const CDialogImplBaseT&) = delete;
    CDialogImplBaseT& operator=(const CDialogImplBaseT&) = delete;
    // A dialog that outlives its object stops calling into it.
    virtual ~CDialogImplBaseT() { Unbind(); }

    virtual DLGPROC GetDialogProc() { return DialogProc; }
    virtual void OnFinalMessage(HWND) {}

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
        auto* self = Lookup(hWnd);
        return self ? self->Dispatch(hWnd, uMsg, wParam, lParam) : FALSE;
    }

    BOOL EndDialog(int result) { return ::EndDialog(this->m_hWnd, result); }
    BOOL MapDialogRect(LPRECT rect) { return ::MapDialogRect(this->m_hWnd, rect); }
    BOOL SetDlgItemText(int id, LPCWSTR text) { return ::SetDlgItemTextW(this->m_hWnd, id, text); }

protected:
    void PrepareCreation() { platform::CreatingDialogObject() = this; }
    void EndCreation() {
        if (platform::CreatingDialogObject() == this) platform::CreatingDialogObject() = nullptr;
    }

private:
    int depth_ = 0;
    bool destroyed_ = false;

    static CDialogImplBaseT* Lookup(HWND hWnd) {
        const platform::FoundObject found = platform::FindBoundObject(hWnd, platform::CreatingDialogObject());
        auto* self = static_cast<CDialogImplBaseT*>(found.object);
        if (found.fresh) {
            self->m_hWnd = hWnd;
            self->destroyed_ = false;
            platform::BindObject(hWnd, self);
        }
        return self;
    }

    void Unbind() {
        HWND window = this->m_hWnd;
        this->m_hWnd = nullptr;
        platform::UnbindObject(window, this);
    }

    static bool AnswersDirectly(UINT message) {
        return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
    }

    INT_PTR Dispatch(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
        MSG msg{};
        msg.hwnd = hWnd;
        msg.message = uMsg;
        msg.wParam = wParam;
        msg.lParam = lParam;
        const MSG* outer = this->m_pCurrentMsg;
        this->m_pCurrentMsg = &msg;
        ++depth_;
        LRESULT result = 0;
        BOOL handled = this->ProcessWindowMessage(hWnd, uMsg, wParam, lParam, result, 0);
        --depth_;
        this->m_pCurrentMsg = outer;
        INT_PTR answer = FALSE;
        if (handled) {
            if (AnswersDirectly(uMsg)) {
                answer = static_cast<INT_PTR>(result);
            } else {
                if (::IsWindow(hWnd)) ::SetWindowLongPtrW(hWnd, DWLP_MSGRESULT, result);
                answer = TRUE;
            }
        }
        if (uMsg == WM_NCDESTROY) destroyed_ = true;
        if (destroyed_ && depth_ == 0) {
            destroyed_ = false;
            this->m_hWnd = nullptr;
            OnFinalMessage(hWnd);
        }
        return answer;
    }
};

}  // namespace ATL

namespace WTL {

// T::IDD names the dialog resource (see dialog_resources.h); for built
// templates see CIndirectDialogImpl.
template <class T, class TBase = CWindow>
class CDialogImpl : public ATL::CDialogImplBaseT<TBase> {
public:
    LPCDLGTEMPLATEW GetDialogTemplate() const { return platform::FindDialogResource(static_cast<WORD>(T::IDD)); }

    // -1 when the dialog can't be created.
    INT_PTR DoModal(HWND parent = ::GetActiveWindow(), LPARAM initParam = 0) {
        return RunModal(static_cast<T*>(this)->GetDialogTemplate(), parent, initParam);
    }
    HWND Create(HWND parent, LPARAM initParam = 0) {
        return CreateModeless(static_cast<T*>(this)->GetDialogTemplate(), parent, initParam);
    }
    BOOL DestroyWindow() { return ::DestroyWindow(this->m_hWnd); }

protected:
    INT_PTR RunModal(LPCDLGTEMPLATEW dialogTemplate, HWND parent, LPARAM initParam) {
        if (this->m_hWnd) return -1;
        this->PrepareCreation();
        INT_PTR result = ::DialogBoxIndirectParamW(platform::WindowModule(), dialogTemplate, parent,
                                                   this->GetDialogProc(), initParam);
        this->EndCreation();
        return result;
    }
    HWND CreateModeless(LPCDLGTEMPLATEW dialogTemplate, HWND parent, LPARAM initParam) {
        if (this->m_hWnd) return nullptr;
        this->PrepareCreation();
        HWND dialog = ::CreateDialogIndirectParamW(platform::WindowModule(), dialogTemplate, parent,
                                                   this->GetDialogProc(), initParam);
        this->EndCreation();
        return dialog;
    }
};

// The object fills m_Template in DoInitTemplate (and may add controls in
// DoInitControls) once, before the first show.
template <class T, class TDlgTemplate = CMemDlgTemplate, class TBase = CWindow>
class CIndirectDialogImpl : public CDialogImpl<T, TBase> {
public:
    TDlgTemplate m_Template;

    void DoInitTemplate() {}
    void DoInitControls() {}

    INT_PTR DoModal(HWND parent = ::GetActiveWindow(), LPARAM initParam = 0) {
        if (!PrepareTemplate()) return -1;
        return this->RunModal(m_Template.GetTemplatePtr(), parent, initParam);
    }
    HWND Create(HWND parent, LPARAM initParam = 0) {
        if (!PrepareTemplate()) return nullptr;
        return this->CreateModeless(m_Template.GetTemplatePtr(), parent, initParam);
    }

private:
    bool PrepareTemplate() {
        if (!m_Template.IsValid()) {
            static_cast<T*>(this)->DoInitTemplate();
            static_cast<T*>(this)->DoInitControls();
        }
        return m_Template.IsValid();
    }
};

}  // namespace WTL

using WTL::CDialogImpl;
using WTL::CIndirectDialogImpl;
