// Links: services
// The settings file; what loads must save and load again the same.
#include "services/persistent_data.h"
#include "services/settings_archive.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzing::Text(data, size);
    // Whether a save may replace the file is decided on any text, sound or not.
    static_cast<void>(IsNewerSettingsArchive(text));
    PersistentData loaded;
    std::string error;
    if (!ReadSettingsArchive(text, loaded, error)) return 0;
    const std::optional<std::string> written = WriteSettingsArchive(loaded);
    fuzzing::Require(written.has_value());
    PersistentData again;
    fuzzing::Require(ReadSettingsArchive(*written, again, error));
    fuzzing::Require(again == loaded);
    return 0;
}
