#pragma once

// The program's own task dialog: an optional picture at the top left, a
// main instruction, a content text (both may hold the "<bold>" markup of
// CPositionStatic), an optional verification check box and a row of push
// buttons on a grey band. Ctrl+C copies all of its texts.
//
// A dialog that can't be shown, Esc, the close box and any command that is
// none of its buttons answer IDCANCEL, so a caller never sees a button it
// did not offer other than Cancel.

#include "app/dialogs/position_static.h"
#include "app/dialogs/task_dialog_control_handler.h"
#include "platform/imaging/gdiplus.h"
#include "platform/wtl/dialog_impl.h"
#include "platform/wtl/message_map.h"

#include <memory>
#include <string>
#include <vector>

namespace KoTaskDialog {

struct Button {
    int id = 0;          // the dialog's result when pressed
    int textId = 0;      // localised text
    bool isDefault = false;
    bool alignLeft = false;  // in the left group
    int extraWidth = 0;  // pixels added to the measured text width
};

class Dialog;

struct Result {
    int button = 0;
    bool verificationChecked = false;
    std::shared_ptr<Dialog> dialog;
};

struct ImageRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class Dialog : public CIndirectDialogImpl<Dialog>, public std::enable_shared_from_this<Dialog> {
public:
    Dialog(std::vector<Button> buttons, std::wstring mainText, std::wstring contentText, bool reorderTabs);
    ~Dialog() override;

    void SetImage(std::shared_ptr<Gdiplus::Image> image);
    void SetVerification(std::wstring text, bool checked, int usageEvent);
    // Runs modally; the result's button is IDCANCEL when the dialog could not be shown.
    Result ShowModal(HWND owner);

    // The texts as Ctrl+C copies them.
    std::wstring ClipboardText() const;
    // Puts ClipboardText on the clipboard; false when it can't be opened.
    bool CopyToClipboard() const;

    const ImageRect& GetImageRect() const { return imageRect_; }

    void DoInitTemplate();

    BEGIN_MSG_MAP(Dialog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnColorStatic)
        MESSAGE_HANDLER(WM_CTLCOLORBTN, OnColorStatic)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
        MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    END_MSG_MAP()

private:
    struct Layout {
        int m = 0;     // 7 dialog units across
        int bh = 0;    // 15 dialog units down
        int band = 0;  // 30 dialog units down
        int width = 0;
        int y = 0;
    };

    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEraseBackground(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnColorStatic(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

    Layout MeasureUnits();
    std::vector<SIZE> MeasureButtons(Layout& layout);
    void PlaceText(CPositionStatic& label, const std::wstring& text, Layout& layout, int gapAfter, SIZE& placed);
    void PlaceVerification(Layout& layout, int width);
    void CreateButtons(const Layout& layout, const std::vector<SIZE>& sizes);
    void FitAndCentre(const Layout& layout);
    void SetWindowIcons();
    void ReorderTabs();
    void AddHandler(HWND control);
    int BandHeight();
    bool Offers(int id) const;
    HFONT DialogFont();

    CPositionStatic mainStatic_;
    CPositionStatic contentStatic_;
    HWND checkBox_ = nullptr;
    std::wstring verificationText_;
    bool verificationChecked_ = false;
    std::wstring mainText_;
    std::wstring contentText_;
    std::vector<Button> buttons_;
    std::vector<HWND> buttonWindows_;
    std::shared_ptr<Gdiplus::Image> image_;
    ImageRect imageRect_;
    int checkUsageEvent_ = 0;
    int iconId_ = 128;
    bool reorderTabs_ = false;
    DWORD exStyle_ = 0;
    Result result_;
    std::vector<std::unique_ptr<TaskDialogControlMsgHandler>> handlers_;
};

std::shared_ptr<Dialog> Make(std::vector<Button> buttons, std::wstring mainText, std::wstring contentText,
                             bool reorderTabs);
// The RCDATA picture for the top left; id 0 or no dialog does nothing.
void SetIcon(UINT imageId, const std::shared_ptr<Dialog>& dialog);
void SetVerification(std::wstring text, bool checked, const std::shared_ptr<Dialog>& dialog, int usageEvent = 0);
// No dialog answers IDCANCEL.
Result Show(HWND owner, const std::shared_ptr<Dialog>& dialog);

}  // namespace KoTaskDialog
