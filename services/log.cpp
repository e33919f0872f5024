#include "services/log.h"

#include "platform/win/environment.h"
#include "platform/win/system_time.h"
#include "platform/win/text.h"

#include <ctime>
#include <fstream>
#include <mutex>
#include <optional>
#include <ostream>

namespace {

constexpr const wchar_t* kMarkerFileName = L"KorvelVimo.test_mode";

struct LogState {
    std::mutex LogMutex;
    const std::shared_ptr<std::ostream> DefaultLogStream = std::make_shared<std::ofstream>();
    std::shared_ptr<std::ostream> LogStream = DefaultLogStream;
};

// Never destroyed, so that a line logged from another static object's
// destructor still finds its lock and stream; each line is flushed anyway.
LogState& State() {
    static LogState* state = new LogState;
    return *state;
}

std::optional<std::tm> LocalTimeNow() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t ticks = (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(platform::FromFileTime(ticks));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return std::nullopt;
    return local;
}

std::string FormatLocalTime(const char* format, const char* unknown) {
    const std::optional<std::tm> local = LocalTimeNow();
    char text[64];
    if (!local || std::strftime(text, sizeof text, format, &*local) == 0) return unknown;
    return text;
}

// The home folder as the drive and the path of the user's profile; no
// marker is looked for when neither is known, so a marker in whatever
// folder the program was started from can't turn logging on.
std::optional<std::filesystem::path> MarkerPath() {
    std::filesystem::path home;
    if (auto drive = platform::GetEnvironmentWide(L"HOMEDRIVE")) home /= platform::WideToPath(*drive);
    if (auto path = platform::GetEnvironmentWide(L"HOMEPATH")) home /= platform::WideToPath(*path);
    if (home.empty()) return std::nullopt;
    return home / platform::WideToPath(kMarkerFileName);
}

}  // namespace

void WriteLogLine(std::ostream& stream, const std::string& message) {
    stream << GetLogTimestamp() << message << kLogLineEnd;
    stream.flush();
}

void Log(const std::string& message) {
    try {
        LogState& state = State();
        std::lock_guard lock(state.LogMutex);
        WriteLogLine(*state.LogStream, message);
    } catch (...) {
    }
}

void Log(const std::wstring& message) {
    try {
        Log(platform::WideToUtf8(message));
    } catch (...) {
    }
}

std::wstring GetLogFileName() {
    return platform::Utf8ToWide("screenshots_" + FormatLocalTime("%Y-%m-%d_%H-%M-%S", "not-a-date-time") + ".log");
}

std::string GetLogTimestamp() { return FormatLocalTime("%Y-%m-%d %H:%M:%S ", "not-a-date-time "); }

bool IsTestModeEnabled() {
    try {
        const std::optional<std::filesystem::path> marker = MarkerPath();
        std::error_code error;
        return marker && std::filesystem::exists(*marker, error);
    } catch (...) {
        return false;
    }
}

void SetLogStream(std::shared_ptr<std::ostream> stream) {
    LogState& state = State();
    std::lock_guard lock(state.LogMutex);
    state.LogStream = stream ? std::move(stream) : state.DefaultLogStream;
}

void SwapLogStream(std::shared_ptr<std::ostream>& stream) {
    LogState& state = State();
    std::lock_guard lock(state.LogMutex);
    // Log dereferences the stream, so an empty one stands for the default.
    if (!stream) stream = state.DefaultLogStream;
    state.LogStream.swap(stream);
}
