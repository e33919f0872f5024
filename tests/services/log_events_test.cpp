/*
 * Checks the wording of the lines that the log event functions write. Each call goes through
 * Logged, which makes a string stream the log's target, runs the call, takes the stream away again
 * and strips the time stamp and line end. The expectations therefore hold the message text alone.
 */
#include "services/log_events.h"

#include "services/log.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The messages (without time stamps) that a call logs.
std::string Logged(void (*write)()) {
    auto stream = std::make_shared<std::ostringstream>();
    SetLogStream(stream);
    write();
    SetLogStream(nullptr);
    std::string messages;
    std::istringstream lines(stream->str());
    // A stamp such as "2026-01-01 00:00:00 " takes 20 characters. getline removes the '\n' but
    // leaves the '\r', so 21 characters go in all.
    for (std::string line; std::getline(lines, line);) messages += line.substr(20, line.size() - 21) + "\n";
    return messages;
}

}  // namespace

TEST(LogEventsTest, TemplatesAreFilled) {
    EXPECT_EQ(Logged([] { LogColorChanging(3); }), "Setting color to yellow\n");
    EXPECT_EQ(Logged([] { LogColorChanging(8); }), "Setting color to Error: invalid color\n");
    EXPECT_EQ(Logged([] { LogColorChanging(-1); }), "Setting color to Error: invalid color\n");
    EXPECT_EQ(Logged([] { LogBackgroundColorChanging(2); }), "Setting text background color to transparent\n");
    // An index without a name leaves the gap empty here, where LogColorChanging writes an error
    // text.
    EXPECT_EQ(Logged([] { LogBackgroundColorChanging(3); }), "Setting text background color to \n");
    EXPECT_EQ(Logged([] { LogArrowTypeChanging(-12); }), "Setting arrow index to -12\n");
    EXPECT_EQ(Logged([] { LogWidthChanging(2); }), "Setting width index to 2\n");
    EXPECT_EQ(Logged([] { LogToolChanging("arrow"); }), "Selecting tool: arrow\n");
    EXPECT_EQ(Logged([] { LogFontChanging("Comic Sans MS"); }), "Setting font to Comic Sans MS\n");
    EXPECT_EQ(Logged([] { LogObjectCreated("star"); }), "Object created: star\n");
    EXPECT_EQ(Logged([] { LogScreenshotSavedToTemp(L"/tmp/Снимок 1.png"); }),
              "Screenshot saved to file '/tmp/\xD0\xA1\xD0\xBD\xD0\xB8\xD0\xBC\xD0\xBE\xD0\xBA 1.png'\n");
    EXPECT_EQ(Logged([] { LogCropApplying(); }), "Applying crop\n");
    EXPECT_EQ(Logged([] { LogAutoStrokeApplied(); }), "Auto-stroke applied\n");
    // A text with format directives is a value, not a template.
    EXPECT_EQ(Logged([] { LogToolChanging("%1% %2%"); }), "Selecting tool: %1% %2%\n");
}

TEST(LogEventsTest, SaveErrorsCarryTheSystemText) {
    const std::string line = Logged([] { LogScreenshotSaveToTempError(L"a.png", 2); });
    // rfind from position 0 can match only at the start, so this tests the prefix. The system's
    // own wording is left open; only the error number in brackets is checked.
    EXPECT_EQ(line.rfind("Failed to save screenshot 'a.png': ", 0), 0u) << line;
    EXPECT_NE(line.find("(2)"), std::string::npos) << line;
}
