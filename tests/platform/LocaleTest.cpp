/*
 * Pins down how a separator is read out of a strftime format and what the locale queries answer in
 * a known locale. The first test is a table that needs no locale. The second switches the whole
 * process to C.UTF-8, since the queries take no locale argument, and switches back at its end.
 */
#include "platform/Locale.h"

#include <clocale>

#include <gtest/gtest.h>

namespace velmor::platform {
namespace {

TEST(FormatSeparatorTest, TakesTheFirstPunctuationBetweenFields) {
    struct Case {
        const char* name;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"slashes", "%m/%d/%y", "/"},
        {"dots", "%d.%m.%Y", "."},
        {"dashes", "%Y-%m-%d", "-"},
        {"colons", "%H:%M:%S", ":"},
        {"flags and width are part of the conversion", "%-d/%_m/%04Y", "/"},
        {"E and O modifiers are part of the conversion", "%Ey.%Om", "."},
        {"a literal percent is no separator", "%d%%%m.%Y", "."},
        {"spaces are no separator", "%d %b %Y", "?"},
        {"Japanese field names", "%Y年%m月%d日", "?"},
        {"Japanese after punctuation", "%H時%M分.%S", "."},
        {"empty", "", "?"},
        {"lone percent at the end", "%d%", "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "?" is the fallback, returned when no separator is found. In "%d%%%m.%Y" the %% is
        // stepped over, so the answer is the later dot.
        EXPECT_EQ(FormatSeparator(c.format, "?"), c.expected);
    }
}

TEST(LocaleTest, CLocaleUsesSlashAndColon) {
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);

    EXPECT_EQ(SystemCodeset(), "UTF-8");
    const DateSeparators separators = LocaleDateSeparators();
    EXPECT_EQ(separators.date, "/");
    EXPECT_EQ(separators.time, ":");
    EXPECT_EQ(LocaleMonthName(5, NameForm::Abbreviated), "May");
    EXPECT_EQ(LocaleMonthName(12, NameForm::Full), "December");
    // Months count from 1 and days from 0, so 13 and 7 are the first numbers past the end and give
    // an empty string.
    EXPECT_EQ(LocaleMonthName(13, NameForm::Full), "");
    EXPECT_EQ(LocaleDayName(0, NameForm::Full), "Sunday");
    EXPECT_EQ(LocaleDayName(2, NameForm::Abbreviated), "Tue");
    EXPECT_EQ(LocaleDayName(7, NameForm::Abbreviated), "");
    EXPECT_EQ(LocaleAmPm(false), "AM");
    EXPECT_EQ(LocaleAmPm(true), "PM");

    std::setlocale(LC_ALL, "");  // back to the test main's locale, which it takes from LC_ALL
}

}  // namespace
}  // namespace velmor::platform
