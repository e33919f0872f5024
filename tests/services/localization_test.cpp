/*
 * Checks the UI texts from three sides: the raw table of each language, the choice of language
 * with the lookups that depend on it, and the filling of placeholders. The chosen language
 * outlives a single call, so the tests that look texts up first create a SystemLanguage, which
 * pins the locale and resets the choice at both ends of its life. The table tests read
 * LocalizationTable directly and need no such set-up. Where a test wants a given language,
 * SetUiLanguage then overrides the system's.
 */
#include "services/localization.h"
#include "services/localization_table.h"

#include "support/temp_home.h"

#include "platform/win/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

namespace {

// Chooses the system language through the locale variables for one test.
class SystemLanguage {
public:
    // The variable is set before the reset, so that the next choice is worked out from this locale
    // and not kept from an earlier test.
    explicit SystemLanguage(const char* locale) {
        home_.SetVariable("LC_ALL", std::string(locale));
        ResetUiLanguage();
    }
    // Keeps the language of one test from reaching the next; the body runs while home_ still
    // exists.
    ~SystemLanguage() { ResetUiLanguage(); }

private:
    testing_support::TempHome home_;
};

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int CountPlaceholders(std::string_view text, std::string_view placeholder) {
    int count = 0;
    for (std::size_t at = text.find(placeholder); at != std::string_view::npos; at = text.find(placeholder, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST(LocalizationTableTest, EveryLanguageHasTheSame99Ids) {
    const LocalizationTableMap& table = LocalizationTable();
    ASSERT_EQ(table.size(), 4u);
    std::set<int> english;
    // English is the reference. 99 in both the set and the row list rules out a repeated id, and
    // equal sizes plus the presence of each English id then prove that a language has exactly
    // these ids.
    for (const LocalizedStringEntry& row : EnglishStrings()) english.insert(row.id);
    EXPECT_EQ(english.size(), 99u);
    EXPECT_EQ(EnglishStrings().size(), 99u);
    for (const auto& [language, texts] : table) {
        SCOPED_TRACE(language);
        EXPECT_EQ(texts.size(), 99u);
        for (int id : english) {
            // Stops the test here, because at() below would throw for a missing id.
            ASSERT_TRUE(texts.contains(id)) << id;
            EXPECT_STRNE(texts.at(id), "") << id;
            // Every text must be valid UTF-8.
            EXPECT_EQ(platform::WideToUtf8(platform::Utf8ToWide(texts.at(id))), texts.at(id)) << id;
        }
    }
}

TEST(LocalizationTableTest, FixedRowsOfTheOtherLanguages) {
    const LocalizationTableMap& table = LocalizationTable();
    EXPECT_STREQ(table.at("ru").at(1001), "Корвел.Навия");
    EXPECT_STREQ(table.at("uk").at(1002), "Корвел.Вимо");
    EXPECT_STREQ(table.at("tr").at(1001), "Korvel.Navia");
    EXPECT_STREQ(table.at("tr").at(1002), "Korvel.Vimo");
    EXPECT_STREQ(table.at("ru").at(41960), "&Файл");
    EXPECT_STREQ(table.at("ru").at(41961), "&Открыть...");
    EXPECT_STREQ(table.at("ru").at(41964), "В&ыход");
    for (const auto& [language, texts] : table) {
        SCOPED_TRACE(language);
        const std::string_view help = texts.at(41979);
        EXPECT_TRUE(help.starts_with("https://")) << help;
        // The leading dot demands a subdomain, so the address on the bare host needs a comparison
        // of its own.
        EXPECT_TRUE(help.ends_with(".example.com/support/vimo/screenshots/scr-win.html") ||
                    help == "https://example.com/support/vimo/screenshots/scr-win.html")
            << help;
        EXPECT_EQ(CountPlaceholders(texts.at(4402), "\"%{file}@\""), 1);
        // Id 41979 is the help address checked above. For the other 22 ids the test works both
        // ways: a Russian text without '&' fails, and so does a text with '&' in another language.
        for (int id = 41960; id <= 41982; ++id) {
            if (id == 41979) continue;
            const bool hasMnemonic = std::string_view(texts.at(id)).find('&') != std::string_view::npos;
            EXPECT_EQ(hasMnemonic, language == "ru") << id;
        }
    }
    // A set drops equal strings, so four entries from four languages mean that no two share an
    // address.
    std::set<std::string> addresses;
    for (const auto& [language, texts] : table) addresses.insert(texts.at(41979));
    EXPECT_EQ(addresses.size(), 4u);
}

TEST(LocalizationTest, SystemLanguageDecidesWithoutASwitch) {
    struct Case {
        const char* locale;
        const wchar_t* language;
    };
    // Belarusian and Kazakh locales lead to Russian; German and the plain "C" locale end at
    // English.
    const Case cases[] = {
        {"ru_RU.UTF-8", L"ru"}, {"be_BY.UTF-8", L"ru"}, {"kk_KZ.UTF-8", L"ru"}, {"tr_TR.UTF-8", L"tr"},
        {"uk_UA.UTF-8", L"uk"}, {"de_DE.UTF-8", L"en"}, {"C", L"en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        SystemLanguage system(c.locale);
        EXPECT_EQ(GetUiLanguage(), c.language);
    }
    SystemLanguage belarusian("be_BY.UTF-8");
    EXPECT_EQ(GetLocalizedString(4393), L"Ошибка");
}

TEST(LocalizationTest, TheSwitchIsComparedExactly) {
    SystemLanguage system("tr_TR.UTF-8");
    // Neither call takes effect: "RU" has the wrong case and "de" is not accepted, so the system's
    // Turkish stays in force. "kk" below is accepted and leads to Russian, as the Kazakh locale
    // does.
    SetUiLanguage(L"RU");
    SetUiLanguage(L"de");
    EXPECT_EQ(GetUiLanguage(), L"tr");
    SetUiLanguage(L"kk");
    EXPECT_EQ(GetUiLanguage(), L"ru");
    SetUiLanguage(L"uk");
    // Looking the id up under Ukrainian first gives the cache a text that would be stale after the
    // next switch.
    EXPECT_EQ(GetLocalizedString(4426), L"Так");
    SetUiLanguage(L"en");  // a new language empties the cache
    EXPECT_EQ(GetLocalizedString(4426), L"Yes");
}

TEST(LocalizationTest, ResourceTextsAreTheFallbackInEveryLanguage) {
    SystemLanguage system("C");
    for (const wchar_t* language : {L"en", L"ru", L"tr", L"uk"}) {
        SetUiLanguage(language);
        EXPECT_EQ(GetLocalizedString(130), L"%{file_name}@ - %{common_name}@");
        EXPECT_EQ(GetLocalizedString(131), L"Korvel.Vimo");
        // An id without any text gives an empty string, not an error.
        EXPECT_EQ(GetLocalizedString(5000), L"");
        EXPECT_EQ(GetLocalizedString(132), L"");  // an empty string in a present block
    }
    std::wstring text = L"x";
    EXPECT_TRUE(LoadResourceString(nullptr, 1033, 128, text));
    EXPECT_EQ(text, L"KorvelVimoPictrix");
    // The failing call also clears the string, so the text loaded just before does not survive in
    // it.
    EXPECT_FALSE(LoadResourceString(nullptr, 1049, 128, text));
    EXPECT_EQ(text, L"");
    EXPECT_EQ(LoadResourceStringWithFallback(129), L"Save changes in file \"%{file}@\"?");
}

TEST(LocalizedTemplateTest, ReplacesEveryOccurrenceOnce) {
    SystemLanguage system("C");
    SetUiLanguage(L"en");
    EXPECT_EQ(LocalizedTemplate(4402).Set(L"file", L"a.png").Format(),
              L"An error occurred. Unable to open file \"a.png\".");
    // A value holding its own pattern is inserted once; Format ends.
    EXPECT_EQ(LocalizedTemplate(130).Set(L"file_name", L"%{file_name}@").Set(L"common_name", L"Vimo").Format(),
              L"%{file_name}@ - Vimo");
    // When one name is set twice the first value wins, and a placeholder that is never set stays
    // in the text.
    EXPECT_EQ(LocalizedTemplate(130).Set(L"common_name", L"first").Set(L"common_name", L"second").Format(),
              L"%{file_name}@ - first");
    SetUiLanguage(L"tr");
    EXPECT_EQ(LocalizedTemplate(4402).Set(L"file", L"b.png").Format(), L"Bir hata oluştu. \"b.png\" dosyası açılamıyor.");
}

TEST(LocalizedTemplateTest, ReplaceAllOccurrences) {
    struct Case {
        const wchar_t* text;
        const wchar_t* pattern;
        const wchar_t* value;
        const wchar_t* expected;
    };
    // Inserted text is not searched again, or "xax" for "a" would never end. Matches do not
    // overlap: in "aaa" the first "aa" goes and one "a" remains. An empty pattern changes nothing.
    const Case cases[] = {
        {L"a-b-a", L"a", L"xax", L"xax-b-xax"}, {L"aaa", L"aa", L"", L"a"},
        {L"abc", L"", L"z", L"abc"},            {L"", L"a", L"b", L""},
    };
    for (const Case& c : cases) {
        std::wstring text = c.text;
        // The result is -1 with or without a replacement, so it is no count.
        EXPECT_EQ(ReplaceAllOccurrences(text, c.pattern, c.value), -1);
        EXPECT_EQ(text, c.expected) << platform::WideToUtf8(c.text);
    }
}
