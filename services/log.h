#pragma once

// The diagnostic log: time-stamped UTF-8 lines in a file that exists only
// when the user asked for it by creating the marker file
// "KorvelVimo.test_mode" in the home folder. Until InitLog finds the
// marker, and whenever the file can't be set up, Log writes into an
// unopened stream and nothing reaches the disk. Errors are ordinary lines
// beginning with "ERROR: " or "Error: ".

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

// Lines end in CR LF, as the log files of the program always have.
inline constexpr const char* kLogLineEnd = "\r\n";

// Opens a new log file when the marker exists. Called once, before any
// window exists; never throws.
void InitLog();
// The folder the log is written to: the storage client's folder under the
// local application data when it exists, else the private fallback folder.
std::filesystem::path GetLogFolder();

// Writes one line: the local time stamp, the message (UTF-8) and CR LF,
// flushed. Callable from any thread; never throws.
void Log(const std::string& message);
// The same for program text, which is written as UTF-8.
void Log(const std::wstring& message);

// "screenshots_%Y-%m-%d_%H-%M-%S.log" for the local time now.
std::wstring GetLogFileName();
// "%Y-%m-%d %H:%M:%S " for the local time now; "not-a-date-time " when the
// local time is unknown.
std::string GetLogTimestamp();
// Whether the marker file exists.
bool IsTestModeEnabled();

// Makes the given stream the one Log writes through; an empty pointer
// restores the unopened default stream.
void SetLogStream(std::shared_ptr<std::ostream> stream);
// Writes one line (time stamp, message, line end) straight to a stream and
// flushes it, without the lock.
void WriteLogLine(std::ostream& stream, const std::string& message);

// Exchanges the stream Log writes through with the caller's.
void SwapLogStream(std::shared_ptr<std::ostream>& stream);
