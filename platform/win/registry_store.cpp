/*
 * Keeps the registry content as a text file and converts between the two. LoadRegistry reads and
 * parses without a lock, while UpdateRegistry holds a mutex and a file lock across its whole read,
 * change and write, so no update built on this path overwrites another's result. Serialising and
 * parsing mirror each other: each value form written has a matching branch in ParseTypedValue, and
 * Escape keeps the separators out of names and texts. The maps are keyed by RegistryKeyId, while
 * the spelling as written stays in path and name.
 */
#include "platform/win/registry_store.h"

#include "platform/win/atomic_file.h"
#include "platform/win/environment.h"
#include "platform/win/error.h"
#include "platform/win/errno_map.h"
#include "platform/win/registry.h"
#include "platform/win/text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::string_view kHeader = "pictrix-registry 1";
constexpr char kHexDigits[] = "0123456789abcdef";
// 16 MiB. A larger file gives no text, so loading treats it as empty and an update sets it aside
// as damaged.
constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

// These characters would break the line format: "=" ends a name, brackets mark a key line, a line
// feed ends the line. "%" is included so that a literal "%41" is written "%2541" and does not come
// back as "A". UTF-8 bytes from 0x80 up pass unchanged.
bool NeedsEscape(unsigned char c) { return c == '%' || c == '=' || c == '[' || c == ']' || c < 0x20 || c == 0x7F; }

std::string Escape(std::wstring_view text) {
    std::string out;
    // Unsigned, because a negative char would shift to a negative index into kHexDigits. "a=b"
    // becomes "a%3db", as "=" is 0x3D.
    for (const unsigned char c : WideToUtf8(text)) {
        if (!NeedsEscape(c)) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 15];
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> UnescapeBytes(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two digits must follow the percent sign. In "%41" at i = 0 the last index, 2, is still
        // inside; "%4" is refused.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    return out;
}

// Percent signs are resolved on bytes first and UTF-8 decoded afterwards, since one character may
// be spread over several escapes.
std::optional<std::wstring> Unescape(std::string_view text) {
    const std::optional<std::string> bytes = UnescapeBytes(text);
    if (!bytes) return std::nullopt;
    return Utf8ToWide(*bytes);
}

std::string HexBytes(const std::vector<BYTE>& data) {
    std::string out;
    for (const BYTE b : data) {
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 15];
    }
    return out;
}

std::optional<std::vector<BYTE>> ParseHexBytes(std::string_view text) {
    // An odd length would leave half a byte. Empty text is valid and gives an empty vector, as a
    // value may have no data.
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<BYTE> out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexValue(text[i]);
        const int low = HexValue(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<BYTE>(high * 16 + low));
    }
    return out;
}

// The characters of a string value without its final NUL, when the data is a well-formed text.
std::optional<std::wstring> TextOf(const std::vector<BYTE>& data) {
    // Any failure here sends the value to the hex form, which keeps its bytes exactly. That covers
    // data without a final NUL, data that is not whole WCHARs, and code points that UTF-8 cannot
    // carry.
    if (data.size() < sizeof(WCHAR) || data.size() % sizeof(WCHAR) != 0) return std::nullopt;
    std::wstring text(data.size() / sizeof(WCHAR), L'\0');
    std::memcpy(text.data(), data.data(), data.size());
    if (text.back() != 0) return std::nullopt;
    text.pop_back();
    for (const wchar_t c : text) {
        if (!IsScalarValue(static_cast<std::uint32_t>(c))) return std::nullopt;
    }
    return text;
}

std::vector<BYTE> DataOfText(const std::wstring& text) {
    // The vector is zero-filled and one WCHAR longer than the text, which supplies the final NUL
    // that TextOf removed. An empty text becomes a single NUL.
    std::vector<BYTE> data((text.size() + 1) * sizeof(WCHAR), 0);
    std::memcpy(data.data(), text.data(), text.size() * sizeof(WCHAR));
    return data;
}

std::string SerializeValue(const RegistryValue& value) {
    const std::string name = Escape(value.name) + "=";
    // A REG_DWORD of any other length falls through to the hex form, so its odd size survives.
    if (value.type == REG_DWORD && value.data.size() == 4) {
        DWORD number;
        std::memcpy(&number, value.data.data(), 4);
        char text[9];
        // Eight digits and the NUL fill the nine chars exactly. The number 300 is written as
        // 0000012c, whatever the byte order in memory.
        std::snprintf(text, sizeof text, "%08x", number);
        return name + "dword:" + text;
    }
    if (value.type == REG_SZ || value.type == REG_EXPAND_SZ) {
        if (const std::optional<std::wstring> text = TextOf(value.data)) {
            return name + (value.type == REG_SZ ? "sz:" : "expand_sz:") + Escape(*text);
        }
    }
    return name + "hex(" + std::to_string(value.type) + "):" + HexBytes(value.data);
}

std::optional<RegistryValue> ParseTypedValue(std::string_view typed) {
    RegistryValue value;
    if (typed.starts_with("dword:")) {
        const std::string_view digits = typed.substr(6);
        if (digits.size() != 8) return std::nullopt;
        const std::optional<std::vector<BYTE>> bytes = ParseHexBytes(digits);
        if (!bytes) return std::nullopt;
        // The text has the highest byte first: 0000012c parses to 00 00 01 2c, which is 0x12C or
        // 300. The copy below then puts the number back in the machine's own byte order.
        const DWORD number = (DWORD{(*bytes)[0]} << 24) | (DWORD{(*bytes)[1]} << 16) | (DWORD{(*bytes)[2]} << 8) | (*bytes)[3];
        value.type = REG_DWORD;
        value.data.resize(4);
        std::memcpy(value.data.data(), &number, 4);
        return value;
    }
    for (const auto& [prefix, type] : {std::pair{"sz:", REG_SZ}, std::pair{"expand_sz:", REG_EXPAND_SZ}}) {
        if (!typed.starts_with(prefix)) continue;
        const std::optional<std::wstring> text = Unescape(typed.substr(std::strlen(prefix)));
        if (!text) return std::nullopt;
        value.type = type;
        value.data = DataOfText(*text);
        return value;
    }
    if (!typed.starts_with("hex(")) return std::nullopt;
    const std::size_t close = typed.find("):");
    if (close == std::string_view::npos) return std::nullopt;
    // For "hex(3):0aff" close is 5, so the type is the one character at 4 and the bytes start at
    // 7, giving 10 and 255.
    const std::string_view number = typed.substr(4, close - 4);
    // With one to nine decimal digits stoul cannot throw, and at most 999999999 fits a DWORD.
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    const std::optional<std::vector<BYTE>> bytes = ParseHexBytes(typed.substr(close + 2));
    if (!bytes) return std::nullopt;
    value.type = static_cast<DWORD>(std::stoul(std::string(number)));
    value.data = *bytes;
    return value;
}

std::optional<RegistryValue> ParseValueLine(std::string_view line) {
    // The first "=" is the separator, since one inside a name is written as %3d. A line starting
    // with "=" is the key's unnamed value.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::optional<std::wstring> name = Unescape(line.substr(0, equals));
    if (!name) return std::nullopt;
    std::optional<RegistryValue> value = ParseTypedValue(line.substr(equals + 1));
    if (value) value->name = *name;
    return value;
}

// Walks the path and adds each missing ancestor: "Software\Maker" adds "Software", then
// "Software\Maker". try_emplace leaves keys already present alone, with their values and first
// spelling. Empty components are dropped, and an empty path gives the root.
RegistryKey& EnsureKey(RegistryContent& content, std::wstring_view path) {
    std::wstring built;
    content.try_emplace(L"", RegistryKey{});
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(L'\\', start), path.size());
        if (end > start) {
            if (!built.empty()) built += L'\\';
            built += path.substr(start, end - start);
            content.try_emplace(RegistryKeyId(built), RegistryKey{built, {}});
        }
        start = end + 1;
    }
    return content[RegistryKeyId(built)];
}

// The root is present even in empty content, so calls on HKEY_CURRENT_USER itself find their key.
RegistryContent EmptyContent() {
    RegistryContent content;
    content.emplace(L"", RegistryKey{});
    return content;
}

// ---- the file ----

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    bool IsValid() const { return fd_ >= 0; }

private:
    int fd_;
};

// What reading the file gave: nothing there, its text, or a file that is
// there and can't be read (which counts as damaged, not as missing).
struct FileText {
    bool exists = false;
    std::optional<std::string> text;
};

FileText ReadWholeFile(const std::filesystem::path& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // Just ENOENT means there is no file. Any other failure, such as missing permission, reports a
    // file that exists without text, so an update won't treat it as a fresh start.
    if (!fd.IsValid()) return {errno != ENOENT, std::nullopt};
    std::string text;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        // A signal can interrupt the read before any data arrives; that is no error and the read
        // is repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {true, std::nullopt};
        if (got == 0) return {true, text};
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > kMaxFileBytes) return {true, std::nullopt};  // no registry of ours is that large
    }
}

// Mode 0600 keeps the file private to its owner.
DWORD WriteAtomically(const std::filesystem::path& path, std::string_view text) {
    const AtomicWriteResult written = WriteFileAtomically(path, text, 0600);
    if (written.ok) return ERROR_SUCCESS;
    return written.created ? ERROR_CANTWRITE : ErrorFromErrno(written.error);
}

// Serialises updates among this process's threads. The mutex is not recursive, so a change
// callback must not call UpdateRegistry itself.
std::mutex& ProcessLock() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

// The one folding rule for both key paths and value names. Look up and insert in the maps with its
// result; letters outside ASCII keep their case and so stay distinct.
std::wstring RegistryKeyId(std::wstring_view path) { return AsciiLower(path); }

std::string SerializeRegistry(const RegistryContent& content) {
    std::ostringstream out;
    out << kHeader << '\n';
    // The map is sorted by id, so the root comes first, written as "[]", and a parent precedes its
    // children. A key without values still gets its line and is therefore kept.
    for (const auto& [id, key] : content) {
        out << '[' << Escape(key.path) << "]\n";
        for (const auto& [name, value] : key.values) out << SerializeValue(value) << '\n';
    }
    return out.str();
}

std::optional<RegistryContent> ParseRegistry(std::string_view text) {
    const std::size_t firstEnd = text.find('\n');
    std::string_view header = text.substr(0, firstEnd);
    if (header.ends_with('\r')) header.remove_suffix(1);
    if (header != kHeader) return std::nullopt;
    RegistryContent content = EmptyContent();
    RegistryKey* current = &content[L""];
    // Without a line feed the header is the whole text; npos + 1 would wrap to 0 and read the
    // header again as a value line.
    std::size_t start = firstEnd == std::string_view::npos ? text.size() : firstEnd + 1;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        // One character cannot be both brackets, so the line has at least two and size() - 2 does
        // not wrap. Value lines before the first key line belong to the root.
        if (line.front() == '[' && line.back() == ']') {
            const std::optional<std::wstring> path = Unescape(line.substr(1, line.size() - 2));
            // A key that cannot be read takes its values with it.
            current = path ? &EnsureKey(content, *path) : nullptr;
            continue;
        }
        if (!current) continue;
        if (std::optional<RegistryValue> value = ParseValueLine(line)) {
            // The id is worked out before the move empties the name. When a name repeats within a
            // key, ignoring case, the later line wins.
            current->values[RegistryKeyId(value->name)] = std::move(*value);
        }
    }
    return content;
}

std::filesystem::path RegistryFilePath() { return ConfigHome() / "pictrix" / "registry"; }

// Reads the file anew on each call and caches nothing, so changes by other processes show up at
// the next call. A damaged file is left as it is.
RegistryContent LoadRegistry() {
    const FileText file = ReadWholeFile(RegistryFilePath());
    if (!file.text) return EmptyContent();
    std::optional<RegistryContent> content = ParseRegistry(*file.text);
    return content ? std::move(*content) : EmptyContent();
}

DWORD UpdateRegistry(const std::function<DWORD(RegistryContent&)>& change) {
    std::lock_guard processLock(ProcessLock());
    const std::filesystem::path path = RegistryFilePath();
    std::error_code error;
    // The error is not examined here: if the directory is missing, opening the lock file fails
    // next and its errno is reported.
    std::filesystem::create_directories(path.parent_path(), error);
    // The lock needs a file of its own. The registry file is replaced by rename, so a lock on it
    // would stay with the old file while others opened and locked the new one.
    Descriptor lock(::open((path.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock.IsValid()) return ErrorFromErrno(errno);
    int locked;
    do locked = ::flock(lock.Get(), LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) return ERROR_CANTWRITE;

    // The file must be read after the lock is held; content loaded earlier could lack another
    // process's change and would undo it when written.
    const FileText file = ReadWholeFile(path);
    std::optional<RegistryContent> parsed = file.text ? ParseRegistry(*file.text) : std::nullopt;
    // An empty file has no header and does not parse, but it holds nothing worth keeping and is
    // not set aside.
    const bool damaged = file.exists && !parsed && !(file.text && file.text->empty());
    RegistryContent content = parsed ? std::move(*parsed) : EmptyContent();
    // Runs before anything on disk is touched, so a refused change leaves even a damaged file in
    // place.
    const DWORD result = change(content);
    if (result != ERROR_SUCCESS) return result;
    // What cannot be read is set aside, not thrown away; if it can't be, it stays.
    if (damaged && ::rename(path.c_str(), (path.string() + ".damaged").c_str()) != 0) return ERROR_CANTWRITE;
    return WriteAtomically(path, SerializeRegistry(content));
}

RegistryKey& EnsureRegistryKey(RegistryContent& content, std::wstring_view path) { return EnsureKey(content, path); }

}  // namespace platform
