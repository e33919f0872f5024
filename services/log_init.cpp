/*
 * Starts the diagnostic log when the marker file exists. InitLog picks a folder, creates it if
 * needed, claims an unused file name in it, writes a header and only then installs the stream that
 * Log uses. If a step fails, lines keep going to a stream that isn't open, and the program runs
 * on. GetLogFolder makes the same choice of folder but creates nothing.
 */
#include "services/log.h"

#include "services/known_folders.h"

#include "platform/win/environment.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/handle.h"
#include "platform/win/shell.h"
#include "platform/win/text.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

constexpr const char* kVersion = "3.0.0.9999";
// Bounds the search for a free name: the plain one, then " (2)" up to " (1000)".
constexpr int kMaxLogFileNumber = 1000;

std::filesystem::path StorageClientFolder() {
    const std::wstring appData = GetLocalAppDataFolder();
    // An empty path means the folder is unknown; StorageClientFolderExists counts that as missing,
    // so the fallback is used.
    if (appData.empty()) return {};
    return platform::WideToPath(appData) / "Korvel" / "Korvel.Vimo.2";
}

// The folder for logs when the storage client's folder is missing: inside
// the user's private temporary folder, and itself open to the user only.
std::filesystem::path FallbackLogFolder() { return platform::WideToPath(GetTempDirectory()) / "UploaderSettings"; }

bool CreateLogFolder(const std::filesystem::path& folder, bool privateFolder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // create_directories also returns false for a folder that already exists, so the error code is
    // checked instead of its result.
    if (error || !std::filesystem::is_directory(folder, error)) return false;
    // A failure here makes the whole call fail, so no log is written to a fallback folder that
    // couldn't be restricted to its owner.
    if (privateFolder) std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    return !error;
}

std::filesystem::path NumberedLogPath(const std::filesystem::path& folder, const std::wstring& name, int number) {
    const std::filesystem::path plain = platform::WideToPath(name);
    // Number 1 keeps the name as it is; number 2 turns "a.log" into "a (2).log".
    if (number < 2) return folder / plain;
    std::filesystem::path numbered = plain.stem();
    numbered += " (" + std::to_string(number) + ")";
    numbered += plain.extension();
    return folder / numbered;
}

// A log file of our own: two starts within one second get two files
// instead of the second truncating the first.
std::optional<std::filesystem::path> CreateNewLogFile(const std::filesystem::path& folder) {
    const std::wstring name = GetLogFileName();
    for (int number = 1; number <= kMaxLogFileNumber; ++number) {
        const std::filesystem::path path = NumberedLogPath(folder, name, number);
        // CREATE_NEW checks for the name and creates the file in one step, so two processes can't
        // both claim it.
        const HANDLE file = CreateFileW(platform::PathToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            // The handle was opened without sharing and has to be closed before the stream can
            // open the same path.
            CloseHandle(file);
            std::error_code error;
            std::filesystem::permissions(
                path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
            return path;
        }
        // Only a name clash is worth another number; a failure such as denied access would most
        // likely repeat for the next name too.
        if (GetLastError() != ERROR_FILE_EXISTS) return std::nullopt;
    }
    return std::nullopt;
}

void WriteLogHeader(std::ostream& stream) {
    stream << kLogLineEnd << kLogLineEnd;
    stream.flush();
    WriteLogLine(stream, std::string("Version: ") + kVersion);
    // A null pointer must not reach the conversion to a wide string, hence the empty text in its
    // place.
    const LPCWSTR commandLine = GetCommandLineW();
    WriteLogLine(stream, "Command line: " + platform::WideToUtf8(commandLine ? commandLine : L""));
}

bool StorageClientFolderExists(const std::filesystem::path& storage) {
    return !storage.empty() && PathFileExistsW(platform::PathToWide(storage).c_str());
}

void InitLogUnchecked() {
    if (!IsTestModeEnabled()) return;
    const std::filesystem::path storage = StorageClientFolder();
    const bool useStorage = StorageClientFolderExists(storage);
    const std::filesystem::path folder = useStorage ? storage : FallbackLogFolder();
    // Only the fallback folder gets its permissions changed; the storage client's folder keeps its
    // own.
    if (!CreateLogFolder(folder, !useStorage)) return;
    const std::optional<std::filesystem::path> path = CreateNewLogFile(folder);
    // The stream is installed even when it did not open: later lines then
    // go nowhere, as with a file that could not be opened.
    auto stream = std::make_shared<std::ofstream>();
    // Binary mode keeps kLogLineEnd as it is; text mode on Windows would write CR CR LF.
    if (path) stream->open(*path, std::ios::binary | std::ios::trunc);
    // The header is written before the stream is shared, so it needs no lock and no other thread's
    // line can come ahead of it.
    WriteLogHeader(*stream);
    SetLogStream(std::move(stream));
}

}  // namespace

std::filesystem::path GetLogFolder() {
    const std::filesystem::path storage = StorageClientFolder();
    return StorageClientFolderExists(storage) ? storage : FallbackLogFolder();
}

void InitLog() {
    try {
        InitLogUnchecked();
    } catch (...) {
    }
}
