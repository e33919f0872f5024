/*
 * Starts the process's services, reads the command-line switches, and runs the main frame under a
 * message loop. Control goes from the entry routine to RunApplication and on to CreateAndRun,
 * whose return value travels back as the exit code. Lifetimes are nested: the frame goes first,
 * then the loop's registration, then the module and the libraries.
 */
#include "app/frame/run_application.h"

#include "app/frame/app_module_instance.h"
#include "app/frame/main_frame.h"

#include "services/localization.h"

#include "platform/controls/common_controls.h"
#include "platform/imaging/gdiplus_startup.h"
#include "platform/win/drag_drop.h"
#include "platform/win/module.h"
#include "platform/wtl/message_loop.h"

namespace {

constexpr const wchar_t* kTaskbarIdentity = L"Korvel.Vimo.Pictrix";
constexpr const char* kCrashReporterProduct = "snaplet";

using SetAppIdFunction = HRESULT (*)(LPCWSTR);

std::string NarrowLowBytes(const std::wstring& text) {
    std::string narrow;
    narrow.reserve(text.size());
    // One char per unit, with the high byte dropped: L'A' (0x0041) stays 'A', while 0x0141 also
    // becomes 'A'.
    for (wchar_t c : text) narrow.push_back(static_cast<char>(static_cast<unsigned char>(c & 0xFF)));
    return narrow;
}

// Skipped when the shell does not offer it.
void SetTaskbarIdentity() {
    // Finds the library only if the process has it loaded already; it takes no reference, so there
    // is nothing to free.
    HMODULE shell = ::GetModuleHandleW(L"Shell32.dll");
    if (!shell) return;
    auto function = reinterpret_cast<SetAppIdFunction>(::GetProcAddress(shell, "SetCurrentProcessExplicitAppUserModelID"));
    if (function) function(kTaskbarIdentity);
}

// Registers the thread's loop for as long as it lives.
class RegisteredLoop {
public:
    // The module keeps a pointer to loop_, which is why copying is deleted. Registration is per
    // thread, so the object must be destroyed on the thread that made it.
    RegisteredLoop() { registered_ = AppModule().AddMessageLoop(&loop_) != FALSE; }
    ~RegisteredLoop() {
        if (registered_) AppModule().RemoveMessageLoop();
    }
    RegisteredLoop(const RegisteredLoop&) = delete;
    RegisteredLoop& operator=(const RegisteredLoop&) = delete;
    WTL::CMessageLoop& Loop() { return loop_; }

private:
    WTL::CMessageLoop loop_;
    bool registered_ = false;
};

int CreateAndRun(WTL::CMessageLoop& loop, int showCommand) {
    CMainFrame frame;
    if (!frame.CreateEx()) return 0;
    // A frame that asks to stay hidden still gets its message loop.
    if (!frame.ShouldNotShow()) frame.ShowWindow(showCommand);
    return loop.Run();
}

}  // namespace

CrashReportSwitches ReadCrashReportSwitches(const std::wstring& commandLine) {
    CrashReportSwitches switches;
    switches.uploadDumps = commandLine.find(L"-crash-dump-upload") != std::wstring::npos;
    const std::size_t key = commandLine.find(L"-uuid");
    if (key == std::wstring::npos) return switches;
    // The search starts at the switch, so braces earlier on the line are passed over. Both braces
    // are kept: "-uuid{AB}" gives "{AB}".
    const std::size_t open = commandLine.find(L'{', key);
    if (open == std::wstring::npos) return switches;
    const std::size_t close = commandLine.find(L'}', open);
    if (close == std::wstring::npos) return switches;
    switches.installationId = NarrowLowBytes(commandLine.substr(open, close - open + 1));
    return switches;
}

std::wstring ReadLanguageSwitch(const std::wstring& commandLine) {
    const std::wstring key = L"-lang ";
    const std::size_t found = commandLine.find(key);
    if (found == std::wstring::npos) return {};
    // Starts at the key's own blank, so extra blanks are skipped. In "-lang   de -x" the search
    // begins at 5, finds the value at 8 and its end at 10, giving "de".
    const std::size_t start = commandLine.find_first_not_of(L' ', found + key.size() - 1);
    if (start == std::wstring::npos) return {};
    const std::size_t end = commandLine.find(L' ', start);
    return commandLine.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

void InitCrashReporter(bool, const std::string&, const std::string&) {}

int RunApplication(const std::wstring& commandLine, int showCommand) {
    const CrashReportSwitches crash = ReadCrashReportSwitches(commandLine);
    InitCrashReporter(crash.uploadDumps, kCrashReporterProduct, crash.installationId);
    // Unknown codes leave the language as it was.
    const std::wstring language = ReadLanguageSwitch(commandLine);
    if (!language.empty()) SetUiLanguage(language);
    // The identity has to be set before the process shows its first window, or the taskbar may
    // group that window under the default one.
    SetTaskbarIdentity();
    // Outlives the frame, which is a local of CreateAndRun, so the loop is still registered while
    // the frame is being destroyed.
    RegisteredLoop registered;
    return CreateAndRun(registered.Loop(), showCommand);
}

int PictrixEntry(HINSTANCE instance, const std::wstring& commandLine, int showCommand) {
    ::OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls;
    controls.dwICC = ICC_BAR_CLASSES;
    ::InitCommonControlsEx(&controls);
    // Must come before RunApplication: the module's table of message loops is created here and
    // freed by Term.
    AppModule().Init(nullptr, instance);
    ULONG_PTR gdiplusToken = 0;
    Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr);
    const int result = RunApplication(commandLine, showCommand);
    AppModule().Term();
    ::OleUninitialize();
    // GDI+ objects must be gone before the shutdown; the frame was already destroyed when
    // RunApplication returned.
    Gdiplus::GdiplusShutdown(gdiplusToken);
    return result;
}
