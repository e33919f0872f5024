#pragma once

// The frame's option table: the nineteen options the browser and the
// shortcuts start the editor with, and where each one's value goes.

#include "app/frame/command_line_options.h"
#include "app/frame/command_line_parser.h"

#include "capture/image_info.h"

#include <string>

// Usage events of the command line.
inline constexpr std::int32_t kDesktopLinkEvent = 26861;
inline constexpr std::int32_t kStartMenuEvent = 26862;
inline constexpr std::int32_t kCommandLineStartEvent = 26863;

struct CommandLineValues {
    std::wstring tempPath;          // a prepared picture to open
    std::wstring saveAsPath;        // its new plain file name
    std::wstring openDialogFolder;  // start with the file-open dialog there
    bool promo = false;
    bool areaPromo = false;
    bool copyToClipboard = false;
    Screenshot::ImageInfo imageInfo;
    std::wstring browserPath;
    std::wstring downloadsFolder;
    std::wstring userDataFolder;
    std::wstring profileName;
    std::wstring requestVerb;
    std::wstring windowListFile;
    int action = 0;
    // Read earlier by the entry routine; accepted here.
    bool crashDumpUpload = false;
    std::wstring uuid;
    std::wstring language;
};

// Registers the nineteen options, in the table's order, with values as their
// target; the link options count through counter (the usage store without one).
void RegisterFrameOptions(CommandLineParser& parser, CommandLineValues& values, UsageCounter counter = {});

// A start from a shortcut that names only itself counts its own event,
// not the command-line start.
bool CountsCommandLineStart(const CommandLineParser& parser);
// A lone argument that is none of the lone switches is an image to open.
bool IsSingleImagePath(const CommandLineParser& parser);
