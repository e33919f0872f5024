// Links: services
// Path text from settings, dialogs and command lines.
#include "platform/win/text.h"
#include "services/path_text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = platform::Utf8ToWide(fuzzing::Text(data, size));
    // The first bar splits the input, so "a|b|c" gives the folder "a" and the name "b|c".
    const std::size_t split = text.find(L'|');
    const std::wstring folder = text.substr(0, split);
    // Without a bar the folder is the whole text; npos + 1 would wrap to 0 and make the name a
    // second copy of it.
    const std::wstring name = split == std::wstring::npos ? std::wstring() : text.substr(split + 1);
    const std::wstring joined = JoinPath(folder, name);
    static_cast<void>(WithTrailingSeparator(folder));
    static_cast<void>(FileNameOf(joined));
    static_cast<void>(FolderOf(joined));
    static_cast<void>(ExtensionOf(name));
    static_cast<void>(StemOf(name));
    return 0;
}
