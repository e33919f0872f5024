/*
 * Checks resource lookup at two levels: the typed calls for strings and accelerators, and the raw
 * path where a found handle is loaded, locked and measured to reach its bytes. The first test runs
 * against what is built into the program. The fixture tests put a compiled sample table in place
 * for the length of one test, and the last test does the same with a small table written by hand
 * whose string block is corrupt. Two helpers read strings by different routes, so the results of
 * one can be held against the other.
 */
#include "platform/win/resource.h"
#include "platform/win/module.h"
#include "platform/win/resource_table.h"
#include "support/imaging_samples.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace platform {
// Compiled from tests/platform/data/sample_resources.rc by the resource compiler.
extern const ResourceTable kSampleResources;
}  // namespace platform

namespace {

// The primary language fills the low 10 bits and the sublanguage the bits above: 9 + (1 << 10)
// gives 0x409, and the constant below works out to 0x419.
constexpr WORD kUsEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr WORD kRussian = MAKELANGID(0x19, SUBLANG_DEFAULT);

// Copies the bytes out. A handle that was not found ends as a null pointer and gives an empty
// vector, so a comparison with a file fails instead of crashing.
std::vector<BYTE> ResourceBytes(HRSRC resource) {
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, resource)));
    if (!data) return {};
    return std::vector<BYTE>(data, data + SizeofResource(nullptr, resource));
}

// The returned length leaves out the terminator and is 0 for a string that is absent, so an absent
// string and an empty one look the same here.
std::wstring LoadString(UINT id) {
    wchar_t buffer[256];
    const int length = LoadStringW(nullptr, id, buffer, 256);
    return std::wstring(buffer, length);
}

// Reads one string the way the localisation fallback does: its block in
// one language, then (id AND 15) strings skipped.
std::u16string ReadBlockString(UINT id, WORD language) {
    // Strings are stored in blocks of 16, numbered from 1. Id 130 gives 130 >> 4 = 8, so block 9,
    // and 130 & 15 = 2, so two strings are skipped.
    HRSRC block = FindResourceExW(nullptr, RT_STRING, MAKEINTRESOURCEW(static_cast<WORD>((id >> 4) + 1)), language);
    const auto bytes = ResourceBytes(block);
    std::size_t at = 0;
    // Each string is a two-byte little-endian length in units followed by that many units. An
    // empty one still takes its two length bytes.
    for (UINT i = 0; i < (id & 15); ++i) at += 2 + 2 * (bytes[at] | (bytes[at + 1] << 8));
    const std::size_t units = bytes[at] | (bytes[at + 1] << 8);
    std::u16string text;
    // Keeps UTF-16 units as they are, so a character outside the basic plane would show here as
    // two elements.
    for (std::size_t k = 0; k < units; ++k) text += char16_t(bytes[at + 2 + 2 * k] | (bytes[at + 3 + 2 * k] << 8));
    return text;
}

TEST(ResourceTest, ProgramStringsAndAcceleratorsAreBuiltIn) {
    EXPECT_EQ(LoadString(128), L"KorvelVimoPictrix");
    EXPECT_EQ(LoadString(129), L"Save changes in file \"%{file}@\"?");
    EXPECT_EQ(LoadString(130), L"%{file_name}@ - %{common_name}@");
    EXPECT_EQ(LoadString(131), L"Korvel.Vimo");
    EXPECT_EQ(LoadString(5000), L"");
    // The same string as above, this time read from its block by hand and with the language named.
    EXPECT_EQ(ReadBlockString(130, kUsEnglish), u"%{file_name}@ - %{common_name}@");

    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));
    ASSERT_NE(table, nullptr);
    // With no destination the call returns the number of entries; the second call then fills a
    // vector of exactly that size.
    std::vector<ACCEL> entries(CopyAcceleratorTableW(table, nullptr, 0));
    ASSERT_EQ(entries.size(), 24u);
    CopyAcceleratorTableW(table, entries.data(), static_cast<int>(entries.size()));
    const BYTE ctrl = FVIRTKEY | FCONTROL | FNOINVERT;
    struct Expected {
        std::size_t index;
        BYTE flags;
        WORD key;
        WORD command;
    };
    // Samples seven of the 24 entries by position, so a change in the order of the table fails
    // here too. With FVIRTKEY set, a letter's key code equals its capital letter, which lets 'C'
    // and 'Z' be compared directly.
    for (const Expected& e : {Expected{0, ctrl, 'C', 57634}, Expected{3, FVIRTKEY | FSHIFT | FNOINVERT, 0x2E, 57635},
                              Expected{7, ctrl | FSHIFT, 'Z', 57644}, Expected{10, FVIRTKEY | FALT | FNOINVERT, 0x08, 57643},
                              Expected{19, ctrl, 96, 1021}, Expected{20, ctrl, 189, 1008},
                              Expected{23, FVIRTKEY | FALT | FNOINVERT, 0x73, 57665}}) {
        EXPECT_EQ(entries[e.index].fVirt, e.flags) << e.index;
        EXPECT_EQ(entries[e.index].key, e.key) << e.index;
        EXPECT_EQ(entries[e.index].cmd, e.command) << e.index;
    }
}

class SampleResourceTest : public testing::Test {
protected:
    // Lives as long as the fixture object, and the framework builds a new one for each test.
    platform::ScopedResourceTable table_{platform::kSampleResources};
};

TEST_F(SampleResourceTest, FilesAreEmbeddedByteForByte) {
    HRSRC png = FindResourceW(nullptr, MAKEINTRESOURCEW(300), RT_RCDATA);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(ResourceBytes(png), testing_support::ReadDataFile("exif_orientation_6_big_endian.jpg"));
    // The type here is a plain number instead of a predefined one, and the program is named by its
    // module handle where the lookup above passes null. Both forms must reach the same table.
    HRSRC custom = FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(301), MAKEINTRESOURCEW(256));
    EXPECT_EQ(ResourceBytes(custom), testing_support::ReadDataFile("bmp_header_truncated.bmp"));
    // FALSE is this call's answer for success.
    EXPECT_FALSE(FreeResource(LoadResource(nullptr, custom)));
}

TEST_F(SampleResourceTest, MissingResourcesReportWhatIsMissing) {
    struct Case {
        LPCWSTR name;
        LPCWSTR type;
        DWORD error;
    };
    // The type is judged before the name. 300 exists as RT_RCDATA, so asking for it as a bitmap
    // reports the type as missing, while 999 under a known type reports the name.
    const Case cases[] = {
        {MAKEINTRESOURCEW(999), RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCEW(300), RT_BITMAP, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {L"SAMPLE", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCEW(300), L"PNG", ERROR_RESOURCE_TYPE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so an error left by the previous one cannot satisfy the check.
        SetLastError(0);
        EXPECT_EQ(FindResourceW(nullptr, c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    SetLastError(0);
    // This call takes the type before the name, the reverse of FindResourceW. Both exist here, so
    // the language is what is reported missing.
    EXPECT_EQ(FindResourceExW(nullptr, RT_RCDATA, MAKEINTRESOURCEW(300), kRussian), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_LANG_NOT_FOUND);
    // Another module has no resources of the program.
    EXPECT_EQ(FindResourceW(GetModuleHandleW(L"kernel32.dll"), MAKEINTRESOURCEW(300), RT_RCDATA), nullptr);
}

TEST_F(SampleResourceTest, ForeignHandlesAreRefused) {
    HRSRC good = FindResourceW(nullptr, MAKEINTRESOURCEW(300), RT_RCDATA);
    ASSERT_NE(good, nullptr);
    int local = 0;
    // One byte past a real handle: a test of the address range alone would let it through, so the
    // exact position has to be checked.
    auto* misaligned = reinterpret_cast<HRSRC>(reinterpret_cast<char*>(good) + 1);
    for (HRSRC bad : {static_cast<HRSRC>(nullptr), reinterpret_cast<HRSRC>(&local), misaligned}) {
        EXPECT_EQ(LoadResource(nullptr, bad), nullptr);
        EXPECT_EQ(SizeofResource(nullptr, bad), 0u);
        EXPECT_EQ(LockResource(bad), nullptr);
    }
    EXPECT_EQ(LockResource(&local), nullptr);
}

TEST_F(SampleResourceTest, StringsByLanguageAndBlock) {
    // A neutral request takes US English before any other language.
    EXPECT_EQ(LoadString(17), L"Hello, \"world\" é");
    // Id 17 is the second string of block 2, and that block exists in both languages.
    EXPECT_EQ(ReadBlockString(17, kRussian), u"Здравствуй");
    EXPECT_EQ(ReadBlockString(17, LANG_NEUTRAL), u"Hello, \"world\" é");
    // One code point per element, from a surrogate pair in the block.
    EXPECT_EQ(LoadString(18), L"Привет \U0001F600");
    EXPECT_EQ(LoadString(20), L"");  // empty counts as absent
    EXPECT_EQ(LoadString(19), L"");
    // The two sides of a block boundary: 31 is position 15 of block 2, and 32 is position 0 of
    // block 3.
    EXPECT_EQ(LoadString(31), L"last of the block");
    EXPECT_EQ(LoadString(32), L"first of the next block");
}

TEST_F(SampleResourceTest, LoadStringCutsToTheBufferOrHandsOutAPointer) {
    // Room for five characters and the terminator, so the longer text is cut and the result counts
    // only what was copied.
    wchar_t small[6];
    EXPECT_EQ(LoadStringW(nullptr, 17, small, 6), 5);
    EXPECT_EQ(std::wstring(small), L"Hello");
    // A single element has room for the terminator alone: the 'x' is overwritten and the length is
    // 0.
    wchar_t one[1] = {L'x'};
    EXPECT_EQ(LoadStringW(nullptr, 17, one, 1), 0);
    EXPECT_EQ(one[0], L'\0');

    LPCWSTR pointer = nullptr;
    // A buffer size of 0 changes the meaning of the buffer argument: it receives a pointer to the
    // stored text, hence the cast of the pointer's address. The end of the text is taken from the
    // returned length and not from a terminator.
    const int length = LoadStringW(nullptr, 31, reinterpret_cast<LPWSTR>(&pointer), 0);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(std::wstring(pointer, length), L"last of the block");
    EXPECT_EQ(LoadStringW(nullptr, 31, nullptr, 10), 0);
}

TEST_F(SampleResourceTest, AcceleratorTablesAreSharedAndChecked) {
    HACCEL first = LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(7));
    ASSERT_NE(first, nullptr);
    // Loading the same table twice must give the same handle.
    EXPECT_EQ(LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(7)), first);
    ACCEL entries[8];
    // Returns the number copied, 4, and not the capacity of 8. With a capacity of 2 further down,
    // it stops at 2.
    ASSERT_EQ(CopyAcceleratorTableW(first, entries, 8), 4);
    EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FCONTROL);
    EXPECT_EQ(entries[0].key, 'S');
    EXPECT_EQ(entries[1].fVirt, 0);  // "^Q" is the character Ctrl+Q
    // A control character is its letter minus 64: 'Q' is 81, which gives 17.
    EXPECT_EQ(entries[1].key, 17);
    EXPECT_EQ(entries[2].fVirt, FVIRTKEY | FALT);
    EXPECT_EQ(entries[2].key, 0x73);
    EXPECT_EQ(entries[3].key, 'a');  // characters keep their case
    EXPECT_EQ(CopyAcceleratorTableW(first, entries, 2), 2);
    EXPECT_TRUE(DestroyAcceleratorTable(first));

    SetLastError(0);
    int local = 0;
    // A null destination normally asks for the count, so an unknown handle must be caught on that
    // path too.
    EXPECT_EQ(CopyAcceleratorTableW(reinterpret_cast<HACCEL>(&local), nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ACCEL_HANDLE);
    EXPECT_EQ(LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(8)), nullptr);
}

TEST(ResourceTableTest, DamagedStringBlocksGiveNothing) {
    // Block 1 (ids 0 to 15): string 0 is "ab", string 1 claims 200 units.
    static const BYTE block[] = {2, 0, 'a', 0, 'b', 0, 200, 0, 'c', 0};
    // The size given is the real 10 bytes, which is what the claimed length has to be checked
    // against.
    static const platform::ResourceEntry entries[] = {{6, 1, kUsEnglish, block, sizeof block}};
    static const platform::ResourceTable table{entries, 1};
    platform::ScopedResourceTable scoped(table);
    EXPECT_EQ(LoadString(0), L"ab");
    // String 0 takes 2 + 4 = 6 bytes, so this length is read at offset 6. It asks for 400 bytes
    // where only 2 are left.
    EXPECT_EQ(LoadString(1), L"");
    // Reaching any later string means stepping over the false length, to offset 6 + 402 = 408 in a
    // block of 10 bytes.
    EXPECT_EQ(LoadString(2), L"");
    EXPECT_EQ(LoadString(15), L"");
}

}  // namespace
