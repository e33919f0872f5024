// Links: services
// Archive text of a structured control-pipe reply, as UTF-16 from the peer,
// read as each field layout the messages use.
#include "platform/win/text.h"
#include "services/control_pipe_archive.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = platform::Utf16LeBytesToWide(fuzzing::Bytes(data, size));
    std::wstring path;
    bool ok = false;
    bool second = false;
    bool third = false;
    int result = 0;
    if (ControlPipe::archive::LoadFields(text, path)) {
        const auto written = ControlPipe::archive::SaveFields(path);
        fuzzing::Require(written.has_value());
        std::wstring again;
        fuzzing::Require(ControlPipe::archive::LoadFields(*written, again) && again == path);
    }
    static_cast<void>(ControlPipe::archive::LoadFields(text, ok, path));
    static_cast<void>(ControlPipe::archive::LoadFields(text, result));
    static_cast<void>(ControlPipe::archive::LoadFields(text, path, ok, second, third));
    return 0;
}
