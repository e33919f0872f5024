/*
 * Drives a registry API whose current-user tree is kept as text in one file under the user's
 * config directory. The fixture tests go in from either end: some write through the Reg calls,
 * then read back through fresh handles or look at the file, while others plant file text first and
 * see what the calls make of it. Access rights belong to each opened handle, so several tests
 * reopen a key to change what it may do. The last test leaves out handles and disk and runs the
 * serializer and the parser against each other.
 */
#include "platform/win/error.h"
#include "platform/win/registry.h"
#include "platform/win/registry_store.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using testing_support::ReadTextFile;
using testing_support::TempHome;
using testing_support::WriteTextFile;

constexpr const wchar_t* kProgramKey = L"Software\\Korvel\\Korvel.Vimo";

// Hands back the raw status, so tests can expect a refusal as well as a success.
LSTATUS SetDword(HKEY key, const wchar_t* name, DWORD value) {
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// The byte count includes the terminator: a text of 3 characters is stored as 4 units.
LSTATUS SetString(HKEY key, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
    return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
}

// Opens its own handle for every read, so the result comes from the store and not from a handle
// the test still holds. A missing key, a missing value and a value of another type all come back
// as nullopt.
std::optional<DWORD> ReadDword(const wchar_t* path, const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, value = 0, size = sizeof value;
    const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    // Closed before the status is looked at, so neither return below leaves the handle open.
    RegCloseKey(key);
    // Without the type check, four bytes of some other kind would pass for a number.
    if (status != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
    return value;
}

class RegistryTest : public ::testing::Test {
protected:
    // Must stay declared before file, whose initializer calls it; members are initialized in
    // declaration order.
    TempHome home;
    std::filesystem::path file = home.ConfigHome() / "pictrix" / "registry";
};

TEST_F(RegistryTest, ValuesSurviveInTheUsersFile) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kProgramKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE | KEY_WOW64_64KEY,
                              nullptr, &key, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    ASSERT_EQ(SetDword(key, L"Pictrix", 1), ERROR_SUCCESS);
    // Mixes a non-ASCII letter with characters that could be taken for syntax in a line-based
    // file: an equals sign, brackets, a percent sequence and a line break. The text has to come
    // back unchanged below.
    ASSERT_EQ(SetString(key, L"Name", L"caf\u00E9 = [x] %20\nline"), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The variable still holds the old handle value, which must now be refused.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

    EXPECT_EQ(platform::RegistryFilePath(), file);
    EXPECT_NE(ReadTextFile(file).find("Pictrix=dword:00000001"), std::string::npos);
    // Path and value name are spelled in a different case from the one written, so this passes
    // only if both lookups ignore case.
    EXPECT_EQ(ReadDword(L"software\\KORVEL\\korvel.vimo", L"PICTRIX"), 1u);

    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProgramKey, 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    // With no buffer the call reports just the type and the size in bytes, and that size gives the
    // buffer its length.
    ASSERT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    std::vector<WCHAR> text(size / sizeof(WCHAR));
    // Four bytes cannot hold the text. The call must fail and write the needed size back here,
    // which is why a separate variable is used and size keeps its value for the next query.
    DWORD tooSmall = 4;
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &tooSmall), ERROR_MORE_DATA);
    EXPECT_EQ(tooSmall, size);
    ASSERT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(text.data()), L"caf\u00E9 = [x] %20\nline");
    EXPECT_EQ(RegQueryValueExW(key, L"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(SetDword(key, L"Other", 2), ERROR_ACCESS_DENIED);  // opened for reading only
    RegCloseKey(key);

    // The same create call now finds the key and opens it. The handle may only write, so the query
    // below is refused, the mirror of the read-only handle above.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kProgramKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    EXPECT_EQ(RegQueryValueExW(key, L"Pictrix", nullptr, &type, nullptr, &size), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    // No temporary file is left behind.
    int files = 0;
    // Each comparison adds 0 or 1, so the lock file is not counted and the expected 1 is the
    // registry file itself.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) files += entry.path() != file.string() + ".lock";
    EXPECT_EQ(files, 1);
}

TEST_F(RegistryTest, MissingKeysAndOtherRoots) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Nobody", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    // The machine root looks empty to an open but refuses a create, so the two calls fail with
    // different codes.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\X", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegOpenKeyExW(reinterpret_cast<HKEY>(0x5555), L"x", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
    // None of the failed calls above, the refused create included, may bring the file into being.
    EXPECT_FALSE(std::filesystem::exists(file));
    // Parents of a created key exist too.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"A\\B\\C", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
    // Only the three-level path was created, so opening its middle level shows that the level is a
    // key of its own. The next open starts from this handle and not from a root.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"a\\b", 0, KEY_READ, &key), ERROR_SUCCESS);
    HKEY child = nullptr;
    EXPECT_EQ(RegOpenKeyExW(key, L"c", 0, KEY_READ, &child), ERROR_SUCCESS);
    RegCloseKey(child);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DamagedFileReadsEmptyAndIsKeptAside) {
    // The section and value below the first line are well formed. They must still not be read,
    // because the file does not start with the expected header line.
    WriteTextFile(file, "\x01\x02 not a registry\n[Software\\Korvel\\Korvel.Vimo]\nPictrix=dword:00000001\n");
    EXPECT_EQ(ReadDword(kProgramKey, L"Pictrix"), std::nullopt);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProgramKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ReadTextFile(file).substr(0, 2), "\x01\x02");  // reading changes nothing

    // The first write has to replace the unusable file, and the old content moves to a neighbour
    // with the suffix .damaged.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kProgramKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, L"ScreenshotName", 1), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(ReadDword(kProgramKey, L"ScreenshotName"), 1u);
    EXPECT_EQ(ReadTextFile(file.string() + ".damaged").substr(0, 2), "\x01\x02");
}

TEST_F(RegistryTest, OversizedFileIsKeptAsideNotOverwritten) {
    // The header is valid here, so the refusal cannot come from the first line. The resize then
    // fills the file with zero bytes up to 17 MiB.
    WriteTextFile(file, "pictrix-registry 1\n");
    std::filesystem::resize_file(file, 17 * 1024 * 1024);
    EXPECT_EQ(ReadDword(kProgramKey, L"Pictrix"), std::nullopt);
    HKEY key = nullptr;
    // Creating a key is enough to cause a write, even with no value set.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kProgramKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
    // The full size shows that the old file was kept whole and not cut to a limit.
    EXPECT_EQ(std::filesystem::file_size(file.string() + ".damaged"), 17u * 1024 * 1024);
    EXPECT_LT(std::filesystem::file_size(file), 1024u);
}

TEST_F(RegistryTest, UnreadableLinesAreSkippedAndTheRestKept) {
    // Surrounds one good value with bad lines: digits that are not hexadecimal, a line with no
    // equals sign, and broken percent escapes in a value name and in a section name.
    WriteTextFile(file,
                  "pictrix-registry 1\n"
                  "[Software\\Korvel\\Korvel.Vimo]\n"
                  "Broken=dword:xyz\n"
                  "ScreenshotType=dword:00000005\n"
                  "NoEquals\n"
                  "Bad%zzName=sz:x\n"
                  "[Bad%Key]\n"
                  "Lost=dword:00000001\n"
                  "Raw=hex(3):00ff\n");
    EXPECT_EQ(ReadDword(kProgramKey, L"ScreenshotType"), 5u);
    EXPECT_EQ(ReadDword(kProgramKey, L"Broken"), std::nullopt);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProgramKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // Setting one value rewrites the file, so the values already in it must be read and carried
    // over.
    ASSERT_EQ(SetDword(key, L"Pictrix", 1), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(ReadDword(kProgramKey, L"ScreenshotType"), 5u);  // the merged content keeps it
    // A valid header with some bad lines does not count as damage, so nothing is set aside.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".damaged"));
}

TEST(RegistryFormatTest, EveryValueKindRoundTrips) {
    platform::RegistryContent content;
    // The reference points into content, so filling its values fills what is serialized below. The
    // path holds an equals sign and brackets, which the format must not confuse with its own.
    platform::RegistryKey& key = platform::EnsureRegistryKey(content, L"Software\\Caf\u00E9=[1]");
    const std::wstring text = L"x\u00E9\U0001F600%=";
    // One unit longer than the text and zero-filled, so the copy below leaves a terminator at the
    // end.
    std::vector<BYTE> sz((text.size() + 1) * sizeof(WCHAR), 0);
    std::memcpy(sz.data(), text.data(), text.size() * sizeof(WCHAR));
    const DWORD one = 1;
    std::vector<BYTE> dword(4);
    std::memcpy(dword.data(), &one, 4);
    // Entries are stored under a lower-case name, while the record keeps the spelling to be
    // written out.
    key.values[L"a"] = {L"A", REG_SZ, sz};
    key.values[L"b="] = {L"b=", REG_EXPAND_SZ, sz};
    key.values[L"c"] = {L"C", REG_DWORD, dword};
    key.values[L""] = {L"", REG_BINARY, {0, 1, 0xFE}};
    key.values[L"e"] = {L"E", REG_SZ, {1, 2, 3}};  // not a well-formed text
    const std::string serialized = platform::SerializeRegistry(content);
    const std::optional<platform::RegistryContent> parsed = platform::ParseRegistry(serialized);
    ASSERT_TRUE(parsed);
    // Comparing the two texts covers every entry at once, including names and types not checked
    // one by one below.
    EXPECT_EQ(platform::SerializeRegistry(*parsed), serialized);
    const auto& values = parsed->at(platform::RegistryKeyId(L"Software\\Caf\u00E9=[1]")).values;
    EXPECT_EQ(values.at(L"a").data, sz);
    EXPECT_EQ(values.at(L"b=").type, static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_EQ(values.at(L"c").data, dword);
    EXPECT_EQ(values.at(L"e").data, (std::vector<BYTE>{1, 2, 3}));
    // The test never adds this parent itself; it has to come from creating or parsing the longer
    // path.
    EXPECT_TRUE(parsed->contains(L"software"));
    EXPECT_FALSE(platform::ParseRegistry("garbage"));
}

}  // namespace
