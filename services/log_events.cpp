/*
 * Puts the editor's events into words for the diagnostic log. An event with a variable part hands
 * LogFormatted a template and its arguments; the finished text goes to Log, which adds the time
 * stamp and does the locking. Colour indices first pass through a bounds-checked name table, so a
 * bad index still yields a line. The crop and stroke events have fixed text and call Log directly.
 */
#include "services/log_events.h"

#include "services/log.h"
#include "services/windows_helpers.h"

#include "platform/win/text.h"

#include <boost/format.hpp>

#include <exception>

namespace {

// Fills the template and logs it; a template error is logged under the
// logger's own error text instead.
template <typename... Arguments>
void LogFormatted(const char* errorText, const char* pattern, const Arguments&... arguments) {
    // boost::format throws when the pattern is malformed or the arguments don't match its
    // placeholders, which is why filling and str() both sit inside the try.
    try {
        // The fold feeds the arguments in from left to right, so the first one fills %1% and the
        // second %2%.
        boost::format format(pattern);
        (format % ... % arguments);
        Log(format.str());
    } catch (const boost::io::format_error& error) {
        // errorText ends in "exception=", so the reason follows it directly, as in "ERROR:
        // LogColorChanging exception=" and then the text of what().
        Log(std::string(errorText) + error.what());
    } catch (const std::exception& error) {
        Log(std::string(errorText) + error.what());
    } catch (...) {
        Log(std::string(errorText) + "unknown exception");
    }
}

const char* BackgroundName(int index) {
    static const char* const names[] = {"black", "white", "transparent"};
    // The bound must match the length of the table. Index 2 gives "transparent"; -1 or 3 gives an
    // empty name, and the line ends after "to ".
    return index >= 0 && index < 3 ? names[index] : "";
}

const char* PaletteColorName(int index) {
    static const char* const names[] = {"black", "white", "blue", "yellow", "red", "green", "purple", "gray"};
    // Index 7 gives "gray"; index 8 makes the line read "Setting color to Error: invalid color".
    return index >= 0 && index < 8 ? names[index] : "Error: invalid color";
}

}  // namespace

void LogScreenshotSavedToTemp(const std::wstring& path) {
    LogFormatted("ERROR: LogScreenshotSavedToTemp exception=", "Screenshot saved to file '%1%'",
                 platform::WideToUtf8(path));
}

void LogScreenshotSaveToTempError(const std::wstring& path, DWORD error) {
    LogFormatted("ERROR: LogScreenshotSaveToTempError exception=", "Failed to save screenshot '%1%': %2%",
                 platform::WideToUtf8(path), platform::WideToUtf8(FormatError(error)));
}

void LogArrowTypeChanging(int index) {
    LogFormatted("ERROR: LogArrowTypeChanging exception=", "Setting arrow index to %1%", index);
}

void LogBackgroundColorChanging(int index) {
    LogFormatted("ERROR: LogBackgroundColorChanging exception=", "Setting text background color to %1%",
                 BackgroundName(index));
}

void LogColorChanging(int index) {
    LogFormatted("ERROR: LogColorChanging exception=", "Setting color to %1%", PaletteColorName(index));
}

void LogFontChanging(const std::string& fontName) {
    LogFormatted("ERROR: LogFontChanging exception=", "Setting font to %1%", fontName);
}

void LogToolChanging(const std::string& toolName) {
    LogFormatted("ERROR: LogToolChanging exception=", "Selecting tool: %1%", toolName);
}

void LogWidthChanging(int index) {
    LogFormatted("ERROR: LogWidthChanging exception=", "Setting width index to %1%", index);
}

void LogObjectCreated(const std::string& typeName) {
    LogFormatted("ERROR: LogObjectCreated exception=", "Object created: %1%", typeName);
}

void LogCropApplying() { Log("Applying crop"); }
void LogCropCanceling() { Log("Canceling crop"); }
void LogAutoCropApplied() { Log("Auto-crop applied"); }
void LogAutoStrokeApplied() { Log("Auto-stroke applied"); }
