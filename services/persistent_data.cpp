/*
 * Loads, checks, compares and saves the settings record. Loading parses the file into a copy, puts
 * back the previous value of each field that fails its rule, and only then replaces the record.
 * Saving first turns the record into an archive, then looks at what already stands at the
 * destination, and only then replaces the file. One table of rules, kFieldRules, drives both the
 * checks on loading and most of the equality test.
 */
#include "services/persistent_data.h"

#include "services/log.h"
#include "services/persistent_data_file.h"
#include "services/settings_archive.h"

#include "platform/win/text.h"

#include <charconv>
#include <filesystem>
#include <system_error>
#include <limits>

namespace {

constexpr const char* kDefaultFont = "Arial";
constexpr const wchar_t* kAllowedFonts[] = {L"Arial", L"Comic Sans MS", L"Georgia"};
constexpr std::size_t kLoggedValueLength = 64;

// A decimal number without sign, within [low, high].
bool IsDecimalIn(const std::string& text, long long low, long long high) {
    // Ten characters are enough for the largest bound, 2147483647, and too few to overflow a long
    // long.
    if (text.empty() || text.size() > 10) return false;
    long long value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end is compared to refuse
    // "12px". It does accept a minus sign, and without the explicit check "-0" would pass as 0.
    if (status != std::errc() || end != text.data() + text.size() || text[0] == '-' || text[0] == '+') return false;
    return value >= low && value <= high;
}

// Digits, then optionally a point and more digits, within [low, high]:
// the text tools store sizes such as "10.5".
bool IsFiniteDecimalIn(const std::string& text, long long low, long long high) {
    if (text.empty() || text.size() > 20) return false;
    const std::size_t point = text.find('.');
    // "10.5" splits into "10" and "5". Without a point, substr takes the whole text, and the
    // fraction is not checked.
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    const auto digits = [](const std::string& part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
    };
    // Both parts must hold digits, so "10." and ".5" are refused, as are forms from_chars would
    // accept, such as "1e3" and "inf".
    if (!digits(whole) || (point != std::string::npos && !digits(fraction))) return false;
    double value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status != std::errc() || end != text.data() + text.size()) return false;
    // The bounds are inclusive and apply to the whole value: with 1 to 1000, "1000" passes while
    // "0.5" and "1000.5" don't.
    return value >= static_cast<double>(low) && value <= static_cast<double>(high);
}

// Ties a field, through a pointer to member, to its inclusive range and to the name used for it in
// the log.
struct FieldRule {
    const char* name;
    std::string PersistentData::*field;
    long long low;
    long long high;
    // When set, the value may have a decimal part and is checked by IsFiniteDecimalIn instead of
    // IsDecimalIn.
    bool fractional = false;
};

// The largest COLORREF with its three colour bytes full, 16777215 in decimal.
constexpr long long kMaxColor = 0xFFFFFF;
constexpr long long kMaxNumber = std::numeric_limits<int>::max();
constexpr long long kMaxSize = 1000;

// ActiveTool, Outline, FontName and ShapeToolName have no row, so loading doesn't check them
// against a range and operator== has to name them itself. A new string field needs either a row
// here or a comparison there, or a change to it would go unnoticed.
const FieldRule kFieldRules[] = {
    {"LineStyle", &PersistentData::LineStyle, 0, kMaxNumber},
    {"ArrowColor", &PersistentData::ArrowColor, 0, kMaxColor},
    {"Width", &PersistentData::Width, 1, kMaxSize},
    {"FontSize", &PersistentData::FontSize, 1, kMaxSize, true},
    {"FontColor", &PersistentData::FontColor, 0, kMaxColor},
    {"TextBgColor", &PersistentData::TextBgColor, 0, 2},
    {"Color", &PersistentData::Color, 0, kMaxColor},
    {"OutlineColor", &PersistentData::OutlineColor, 0, kMaxColor},
    {"CropColor", &PersistentData::CropColor, 0, kMaxColor},
    {"MarkerWidth", &PersistentData::MarkerWidth, 1, kMaxSize},
    {"MarkerColor", &PersistentData::MarkerColor, 0, kMaxColor},
    {"TransparentAutoCrop", &PersistentData::TransparentAutoCrop, 0, 1},
    {"ArrowWidth", &PersistentData::ArrowWidth, 1, kMaxSize},
};

std::string Shortened(const std::string& value) {
    // Keeps a long value from a damaged file from filling the log; the length is counted in bytes,
    // not characters.
    return value.size() <= kLoggedValueLength ? value : value.substr(0, kLoggedValueLength) + "...";
}

void LogRejectedValue(const char* name, const std::string& value) {
    Log("Error: settings value " + std::string(name) + "='" + Shortened(value) + "' is invalid; keeping the previous value");
}

// Values that the tools could not use keep what the record held before.
void KeepValidFields(PersistentData& loaded, const PersistentData& previous) {
    for (const FieldRule& rule : kFieldRules) {
        std::string& value = loaded.*rule.field;
        // With "5" in the record, a file that says "0" for Width is logged and "5" stays, while
        // the file's other valid fields are still taken.
        const bool valid = rule.fractional ? IsFiniteDecimalIn(value, rule.low, rule.high)
                                           : IsDecimalIn(value, rule.low, rule.high);
        if (valid) continue;
        LogRejectedValue(rule.name, value);
        value = previous.*rule.field;
    }
    // This field is an int, not a string, so it can't have a row in the table and is checked on
    // its own.
    if (loaded.UnsavedAction < UnsavedAsk || loaded.UnsavedAction > UnsavedDiscard) {
        LogRejectedValue("UnsavedAction", std::to_string(loaded.UnsavedAction));
        loaded.UnsavedAction = previous.UnsavedAction;
    }
}

bool IsAllowedFont(const std::string& name) {
    const std::wstring wide = platform::Utf8ToWide(name);
    for (const wchar_t* allowed : kAllowedFonts)
        if (platform::EqualsIgnoreAsciiCase(wide, allowed)) return true;
    return false;
}

// What a save finds where it is going to write.
enum class ExistingFile { Replaceable, Damaged, Newer, NotAFile };

// Judges the file by trying to read it just as a load would, so that a save replaces only what a
// load could have used or what holds nothing.
ExistingFile ClassifyExistingFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) return ExistingFile::Replaceable;
    if (!std::filesystem::is_regular_file(status)) return ExistingFile::NotAFile;
    const StoredFile file = ReadStoredFile(path, kMaxSettingsFileBytes);
    if (file.status == StoredFileStatus::Missing) return ExistingFile::Replaceable;
    // A file that is too large or can't be read counts as damaged, since its content is unknown
    // and may matter to the user.
    if (file.status != StoredFileStatus::Read) return ExistingFile::Damaged;
    // An empty file holds nothing worth keeping.
    if (file.content.empty()) return ExistingFile::Replaceable;
    PersistentData scratch;
    std::string reason;
    // Only whether the archive can be read counts here. A field out of range doesn't make the file
    // damaged, and the values in scratch are dropped.
    if (ReadSettingsArchive(file.content, scratch, reason)) return ExistingFile::Replaceable;
    // The version is asked about only after reading has failed, to tell a newer format from broken
    // content.
    return IsNewerSettingsArchive(file.content) ? ExistingFile::Newer : ExistingFile::Damaged;
}

// A file this program could not read is never silently replaced: one from
// a newer version is left alone, the bytes of a damaged one are kept beside
// the new file. kept names the copy made, if any.
bool MakeWayForSave(const std::filesystem::path& path, std::filesystem::path& kept) {
    switch (ClassifyExistingFile(path)) {
    case ExistingFile::Replaceable:
        return true;
    case ExistingFile::Newer:
        Log("Error: the settings file was written by a newer version of the program; this run's settings "
            "were not saved, so that it stays as it is");
        return false;
    case ExistingFile::NotAFile:
        Log("Error: the settings file is not a regular file; this run's settings were not saved");
        return false;
    case ExistingFile::Damaged:
        break;
    }
    // Without a copy the save is given up, because writing would destroy the only bytes left of
    // the old settings.
    if (!KeepDamagedFile(path, kept)) {
        Log("Error: the damaged settings file could not be kept aside; this run's settings were not saved");
        return false;
    }
    return true;
}

}  // namespace

// These values also stand in for invalid fields when a fresh record is loaded, so each must
// satisfy its own rule in kFieldRules. Colours are decimal COLORREF values with red in the lowest
// byte: 3226852 is 0x313CE4, that is red 228, green 60, blue 49.
PersistentData::PersistentData()
    : ActiveTool("arrow"),
      LineStyle("0"),
      ArrowColor("3226852"),
      Width("5"),
      Outline("0"),
      FontName(kDefaultFont),
      FontSize("32"),
      FontColor("3226852"),
      TextBgColor("1"),
      ShapeToolName("rectangle"),
      Color("3226852"),
      OutlineColor("0"),
      CropColor("0"),
      MarkerWidth("12"),
      MarkerColor("4905983"),
      TransparentAutoCrop("1"),
      ArrowWidth("5"),
      UnsavedAction(UnsavedAsk) {}

void PersistentData::Load(const std::filesystem::path& path) {
    // The result can be ignored because a failed load leaves the record as it was, which for a new
    // object means the defaults.
    static_cast<void>(LoadFromFile(path));
    try {
        // LoadFromFile accepts any font name, so the face is checked here, whether or not the file
        // could be read.
        if (!IsAllowedFont(FontName)) FontName = kDefaultFont;
    } catch (...) {
        FontName = kDefaultFont;
    }
}

bool PersistentData::LoadFromFile(const std::filesystem::path& path) {
    try {
        const StoredFile file = ReadStoredFile(path, kMaxSettingsFileBytes);
        // A missing file is normal before the first save and isn't logged.
        if (file.status == StoredFileStatus::Missing) return false;
        if (file.status != StoredFileStatus::Read) {
            Log("Error: settings file is too large or unreadable; using the defaults");
            return false;
        }
        // The archive is read into a copy, so a failure halfway through leaves this record
        // untouched.
        PersistentData loaded = *this;
        std::string error;
        if (!ReadSettingsArchive(file.content, loaded, error)) {
            if (IsNewerSettingsArchive(file.content)) {
                Log("Error: settings file is from a newer version (" + error + "); using the defaults, and "
                    "this run's settings will not be saved over it");
                return false;
            }
            Log("Error: settings file is damaged (" + error + "); using the defaults, and it will be kept "
                "beside the next saved one");
            return false;
        }
        // Must run before the move below, while this record still holds the previous values.
        KeepValidFields(loaded, *this);
        *this = std::move(loaded);
        return true;
    } catch (...) {
        return false;
    }
}

bool PersistentData::Save(const std::filesystem::path& path) const {
    try {
        // The archive is made before the disk is touched, so if that fails, the old file stays and
        // no copy of it is made.
        const std::optional<std::string> archive = WriteSettingsArchive(*this);
        std::filesystem::path kept;
        // kept stays empty unless a damaged file was copied aside; the steps below use that to
        // know whether there is a copy to remove or report.
        if (!archive || !MakeWayForSave(path, kept)) return false;
        if (!ReplaceStoredFile(path, *archive)) {
            // The damaged file is still in its place; one copy of it is enough.
            std::error_code error;
            // Without this, each failed save would leave one more numbered copy. The removal is
            // best effort and its error is ignored.
            if (!kept.empty()) std::filesystem::remove(kept, error);
            return false;
        }
        // Reported only once the new file is in place, because a failed replacement takes the copy
        // away again.
        if (!kept.empty()) Log("The damaged settings file was kept as '" + kept.filename().string() + "'");
        return true;
    } catch (...) {
        return false;
    }
}

bool operator==(const PersistentData& a, const PersistentData& b) {
    // Fields are compared as text, not as numbers, so "5" and "05" count as different.
    for (const FieldRule& rule : kFieldRules)
        if (a.*rule.field != b.*rule.field) return false;
    return a.ActiveTool == b.ActiveTool && a.Outline == b.Outline && a.FontName == b.FontName &&
           a.ShapeToolName == b.ShapeToolName && a.UnsavedAction == b.UnsavedAction;
}
