/*
 * Creates a unique folder tree, redirects the process environment into it, and undoes both on
 * destruction. Every change goes through SetVariable, which has Save note the earlier value first.
 * The environment is shared by the whole process, so nested instances must end in reverse order.
 */
#include "support/temp_home.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace testing_support {

namespace {

std::filesystem::path MakeRoot() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/pictrix-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary home");
    return std::filesystem::path(pattern);
}

}  // namespace

// MakeRoot reads TMPDIR before it is redirected below, so the root lands in the caller's temporary
// folder.
TempHome::TempHome() : root_(MakeRoot()) {
    std::filesystem::create_directories(ConfigHome());
    std::filesystem::create_directories(DataHome());
    std::filesystem::create_directories(RuntimeDir());
    std::filesystem::create_directories(TempDir());
    ::chmod(RuntimeDir().c_str(), 0700);
    SetVariable("HOME", Home().string());
    SetVariable("XDG_CONFIG_HOME", ConfigHome().string());
    SetVariable("XDG_DATA_HOME", DataHome().string());
    SetVariable("XDG_RUNTIME_DIR", RuntimeDir().string());
    SetVariable("TMPDIR", TempDir().string());
}

TempHome::~TempHome() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->value) {
            ::setenv(it->name.c_str(), it->value->c_str(), 1);
        } else {
            ::unsetenv(it->name.c_str());
        }
    }
    // Errors go into a code that is dropped, as a throw from a destructor would end the process.
    // Owner rights come back first, since a test may have removed them from the root.
    std::error_code ignored;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root_, ignored);
}

void TempHome::Save(const std::string& name) {
    for (const Saved& saved : saved_) {
        // The first saved value wins. If a test sets HOME again, the saved one is still that from
        // before the constructor, not the temporary path.
        if (saved.name == name) return;
    }
    const char* value = std::getenv(name.c_str());
    // Copies the text, because a later setenv may invalidate getenv's pointer; nullopt marks a
    // variable that was unset, as distinct from empty.
    saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
}

void TempHome::SetVariable(const std::string& name, const std::optional<std::string>& value) {
    Save(name);
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

void WriteTextFile(const std::filesystem::path& path, const std::string& content) {
    // A bare file name has no parent, and create_directories would fail on an empty path.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace testing_support
