/*
 * Drives the COM file dialogs and shell items against a scripted dialog service, so a test can
 * play the user. A test configures a dialog, queues an answer, calls Show, and then compares the
 * request the service recorded and the item that GetResult returns. The answer is queued before
 * Show, since Show is what asks for it. Interface pointers sit in small holders that release them
 * at the end of the scope. The last test checks COM initialisation by itself.
 */
#include "platform/win/com_create.h"
#include "platform/win/com_init.h"
#include "platform/win/error.h"
#include "platform/win/memory.h"
#include "platform/win/module.h"
#include "platform/win/shell_file_dialog.h"
#include "platform/win/text.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Holds one reference of a COM-shaped object for the test's scope.
template <typename T>
struct Held {
    T* p = nullptr;
    // A failed create leaves p null, so there may be nothing to release.
    ~Held() {
        if (p) p->Release();
    }
    // COM creation calls take an untyped out-pointer. A pointer already held is not released
    // first, so fill a holder successfully at most once.
    void** Out() { return reinterpret_cast<void**>(&p); }
};

// Gives an empty string when GetDisplayName fails. The name is task memory and is copied before it
// is freed.
std::wstring PathOf(IShellItem* item) {
    LPWSTR name = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name))) return L"";
    std::wstring path = name;
    CoTaskMemFree(name);
    return path;
}

class ShellFileDialogTest : public headless::HeadlessTest {
protected:
    // Leaves a one-byte shot.png in the folder, which the open dialog and item tests need. The
    // temporary stream closes at the end of its statement, so the file is complete before the test
    // body runs.
    void SetUp() override {
        HeadlessTest::SetUp();
        folder_ = std::filesystem::path(PICTRIX_TEST_OUTPUT_DIR) / "shell_file_dialog";
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "shot.png") << "x";
    }
    platform::HeadlessDialogService& Dialogs() { return backend_->ScriptedDialogs(); }
    std::filesystem::path folder_;
};

TEST_F(ShellFileDialogTest, TheOpenDialogAsksWithItsSettingsAndHandsBackThePath) {
    Held<IFileOpenDialog> dialog;
    ASSERT_EQ(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_ALL, IID_IFileOpenDialog, dialog.Out()), S_OK);
    const COMDLG_FILTERSPEC filter{L"PNG, JPEG", L"*.png;*.jpg;*.jpeg"};
    ASSERT_EQ(dialog.p->SetOptions(FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST), S_OK);
    ASSERT_EQ(dialog.p->SetDefaultExtension(L"png"), S_OK);
    ASSERT_EQ(dialog.p->SetFileTypes(1, &filter), S_OK);
    Held<IShellItem> folder;
    ASSERT_EQ(SHCreateItemFromParsingName(platform::PathToWide(folder_).c_str(), nullptr, IID_IShellItem, folder.Out()),
              S_OK);
    ASSERT_EQ(dialog.p->SetFolder(folder.p), S_OK);
    Held<IShellItem> none;
    // Asking for a result before Show is an error, not an empty item.
    EXPECT_EQ(dialog.p->GetResult(&none.p), E_UNEXPECTED);

    // The answer lacks an extension, and no file named shot is written here. The must-exist option
    // is met because png is added before the check, which then finds shot.png from SetUp.
    Dialogs().QueueFileAnswer(platform::FileDialogAnswer{folder_ / "shot", 0});
    ASSERT_EQ(dialog.p->Show(nullptr), S_OK);
    const platform::FileDialogRequest& request = Dialogs().FileRequests().back();
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.initialFolder, folder_);
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].patterns, L"*.png;*.jpg;*.jpeg");
    Held<IShellItem> result;
    ASSERT_EQ(dialog.p->GetResult(&result.p), S_OK);
    // The default extension completes a bare name.
    EXPECT_EQ(PathOf(result.p), platform::PathToWide(folder_ / "shot.png"));
}

// Each case ends in the same code as a cancel by the user and yields no item. A new dialog per
// case keeps options and results from carrying over.
TEST_F(ShellFileDialogTest, CancelsAndUnmetPromisesAnswerCancelled) {
    struct Case {
        std::optional<platform::FileDialogAnswer> answer;
        FILEOPENDIALOGOPTIONS options;
        const char* what;
    };
    // The last case sets no options, so a relative path is turned down even when nothing has to
    // exist.
    const Case cases[] = {
        {std::nullopt, 0, "the user cancelled"},
        {platform::FileDialogAnswer{"/nonexistent/picture.png", 0}, FOS_FILEMUSTEXIST, "the file is missing"},
        {platform::FileDialogAnswer{"/nonexistent/folder/new.png", 0}, FOS_PATHMUSTEXIST, "the folder is missing"},
        {platform::FileDialogAnswer{"relative.png", 0}, 0, "not an absolute path"},
    };
    for (const Case& c : cases) {
        Held<IFileOpenDialog> dialog;
        ASSERT_EQ(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_ALL, IID_IFileOpenDialog, dialog.Out()), S_OK);
        dialog.p->SetOptions(c.options);
        Dialogs().QueueFileAnswer(c.answer);
        // ERROR_CANCELLED is 1223, or 0x4C7, and becomes 0x800704C7. That is a failure code, so a
        // caller that tests with FAILED notices a cancel too.
        EXPECT_EQ(dialog.p->Show(nullptr), HRESULT_FROM_WIN32(ERROR_CANCELLED)) << c.what;
        Held<IShellItem> result;
        EXPECT_EQ(dialog.p->GetResult(&result.p), E_UNEXPECTED) << c.what;
        EXPECT_EQ(result.p, nullptr) << c.what;
    }
}

TEST_F(ShellFileDialogTest, TheSaveDialogOffersANameAndConfirmsOverwriting) {
    Held<IFileSaveDialog> dialog;
    ASSERT_EQ(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog, dialog.Out()),
              S_OK);
    const COMDLG_FILTERSPEC filters[] = {{L"PNG", L"*.png"}, {L"JPEG", L"*.jpg;*.jpeg"}};
    dialog.p->SetFileTypes(2, filters);
    // The interface counts file types from 1 and the service counts from 0. Type 2, JPEG,
    // therefore arrives as filterIndex 1, and the answer's 1 is read back as 2.
    dialog.p->SetFileTypeIndex(2);
    dialog.p->SetFileName(L"shot.jpg");
    dialog.p->SetOptions(FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST);
    // The test does not create new.jpg; the options ask for an existing folder, not for an
    // existing file.
    Dialogs().QueueFileAnswer(platform::FileDialogAnswer{folder_ / "new.jpg", 1});
    ASSERT_EQ(dialog.p->Show(nullptr), S_OK);
    const platform::FileDialogRequest& request = Dialogs().FileRequests().back();
    EXPECT_TRUE(request.save);
    EXPECT_TRUE(request.confirmOverwrite);
    EXPECT_EQ(request.initialName, L"shot.jpg");
    EXPECT_EQ(request.filterIndex, 1);
    UINT index = 0;
    dialog.p->GetFileTypeIndex(&index);
    EXPECT_EQ(index, 2u);
    Held<IShellItem> result;
    ASSERT_EQ(dialog.p->GetResult(&result.p), S_OK);
    EXPECT_EQ(PathOf(result.p), platform::PathToWide(folder_ / "new.jpg"));
}

TEST_F(ShellFileDialogTest, TheDialogIsModalToTheWindowItIsShownFor) {
    HWND owner = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Held<IFileSaveDialog> dialog;
    ASSERT_EQ(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog, dialog.Out()),
              S_OK);
    bool ownerEnabledMeanwhile = true;
    // The hook runs while Show is still in progress, which is when the owner has to be disabled.
    // The variable starts as true, so the check below also fails if the hook does not run.
    Dialogs().SetWhileShown([&](const platform::DialogOwner&) { ownerEnabledMeanwhile = IsWindowEnabled(owner); });
    Dialogs().QueueFileAnswer(platform::FileDialogAnswer{folder_ / "new.png", 0});
    ASSERT_EQ(dialog.p->Show(owner), S_OK);
    ASSERT_FALSE(Dialogs().Owners().empty());
    EXPECT_EQ(Dialogs().Owners().back(), NativeOf(owner)) << "the chooser stands above its owner";
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // Cancelled, the owner comes back too.
    Dialogs().QueueFileAnswer(std::nullopt);
    EXPECT_EQ(dialog.p->Show(owner), HRESULT_FROM_WIN32(ERROR_CANCELLED));
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(ShellFileDialogTest, ClassesAndInterfacesAreChecked) {
    Held<IUnknown> object;
    // An interface id is passed as the class, so no class is found. The next call does find its
    // class, but an open dialog does not offer the save interface.
    EXPECT_EQ(CoCreateInstance(IID_IShellItem, nullptr, CLSCTX_ALL, IID_IUnknown, object.Out()), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_ALL, IID_IFileSaveDialog, object.Out()),
              E_NOINTERFACE);
    // Both failures left the pointer null, so the holder has nothing to release.
    EXPECT_EQ(object.p, nullptr);
    Held<IFileDialog> base;
    ASSERT_EQ(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_ALL, IID_IFileDialog, base.Out()), S_OK);
    Held<IModalWindow> modal;
    // A successful query adds a reference of its own, so both holders release the same dialog
    // once.
    EXPECT_EQ(base.p->QueryInterface(IID_IModalWindow, modal.Out()), S_OK);
    EXPECT_EQ(base.p->SetFileTypes(0, nullptr), E_INVALIDARG);
}

TEST_F(ShellFileDialogTest, ItemsComeOnlyFromPathsThatExist) {
    const std::wstring file = platform::PathToWide(folder_ / "shot.png");
    Held<IShellItem> item;
    ASSERT_EQ(SHCreateItemFromParsingName(file.c_str(), nullptr, IID_IShellItem, item.Out()), S_OK);
    LPWSTR name = nullptr;
    // The normal display name is the last path component, while PathOf asks for the whole path.
    ASSERT_EQ(item.p->GetDisplayName(SIGDN_NORMALDISPLAY, &name), S_OK);
    EXPECT_STREQ(name, L"shot.png");
    CoTaskMemFree(name);
    Held<IShellItem> parent;
    ASSERT_EQ(item.p->GetParent(&parent.p), S_OK);
    EXPECT_EQ(PathOf(parent.p), platform::PathToWide(folder_));

    Held<IShellItem> missing;
    // An absolute path with nothing behind it gives the not-found code; a relative or empty one is
    // refused as an argument before existence matters.
    EXPECT_EQ(SHCreateItemFromParsingName(L"/nonexistent/x", nullptr, IID_IShellItem, missing.Out()),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(SHCreateItemFromParsingName(L"relative", nullptr, IID_IShellItem, missing.Out()), E_INVALIDARG);
    EXPECT_EQ(SHCreateItemFromParsingName(L"", nullptr, IID_IShellItem, missing.Out()), E_INVALIDARG);
    EXPECT_EQ(missing.p, nullptr);

    // The program finds the call by name in the shell's library.
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    EXPECT_NE(GetProcAddress(shell, "SHCreateItemFromParsingName"), nullptr);
}

// The first call picks the single-threaded apartment, so the request for the multithreaded model
// is refused and adds no count. The repeated CoInitialize answers S_FALSE but does count, which is
// why two CoUninitialize calls follow.
TEST(ComInitTest, CoInitializeIsTheApartmentModel) {
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    CoUninitialize();
}

}  // namespace
