// Links: app
// The frame's options from a whole command line: every handler runs on
// whatever values follow it, and the placement stays within its limits.
#include "app/frame/command_line_values.h"
#include "platform/win/text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring line = L"pictrix " + platform::Utf8ToWide(fuzzing::Text(data, size));
    CommandLineParser parser(line.c_str());
    CommandLineValues values;
    RegisterFrameOptions(parser, values, [](std::int32_t) {});
    const int result = parser.Parse();
    fuzzing::Require(result == 0 || result == 1);
    const Screenshot::ImageInfo& info = values.imageInfo;
    fuzzing::Require(info.width >= 0 && info.width <= kMaxPictureSide && info.height >= 0 &&
                     info.height <= kMaxPictureSide);
    fuzzing::Require(info.screenLeft >= -kMaxScreenCoordinate && info.screenLeft <= kMaxScreenCoordinate);
    static_cast<void>(IsSingleImagePath(parser));
    static_cast<void>(CountsCommandLineStart(parser));
    return 0;
}
