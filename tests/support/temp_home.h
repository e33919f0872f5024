#pragma once

// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR and TMPDIR at
// a fresh folder for the lifetime of a test, and restores them afterwards,
// so that no test reads or writes the real user's files.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path Home() const { return root_ / "home"; }
    std::filesystem::path ConfigHome() const { return root_ / "home/.config"; }
    std::filesystem::path DataHome() const { return root_ / "home/.local/share"; }
    std::filesystem::path RuntimeDir() const { return root_ / "run"; }
    std::filesystem::path TempDir() const { return root_ / "tmp"; }

    // Sets or (with nullopt) unsets a variable for this test; restored with the rest.
    void SetVariable(const std::string& name, const std::optional<std::string>& value);

private:
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    void Save(const std::string& name);

    std::filesystem::path root_;
    std::vector<Saved> saved_;
};

// Writes a file, creating its folders.
void WriteTextFile(const std::filesystem::path& path, const std::string& content);
// The whole content of a file, empty if it cannot be read.
std::string ReadTextFile(const std::filesystem::path& path);

}  // namespace testing_support
