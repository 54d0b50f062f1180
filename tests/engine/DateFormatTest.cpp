/*
 * Checks FormatDateTime, which turns a pattern and a broken-down local time into text, against
 * tables of patterns and expected results. The tests share the process-wide locale, which the
 * fixture sets before each test and puts back afterwards, so a test added without that fixture
 * could see other month and day names. Plain patterns run in UTF-8 alone; patterns with Japanese
 * text run in both schemes, because there a byte of a character can look like a code letter. The
 * last test feeds bytes that form no character.
 */
#include "engine/DateFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "engine/Codec.h"
#include "support/Schemes.h"

namespace velmor::engine {
namespace {

// Tuesday 19 May 2009, 08:07:42 and 20:07:42; Friday 2 January 2009, 03:04:06; midnight; noon.
constexpr LocalDateTime kMorning{2009, 5, 19, 8, 7, 42, 2};
constexpr LocalDateTime kEvening{2009, 5, 19, 20, 7, 42, 2};
// The last field is the weekday counted from Sunday as 0, so Friday is 5. It is written by hand
// and must agree with the date.
constexpr LocalDateTime kSingleDigits{2009, 1, 2, 3, 4, 6, 5};
// Hours 0 and 12 are the edges of the 12-hour clock: both print as 12, and only the marker tells
// them apart.
constexpr LocalDateTime kMidnight{2009, 5, 19, 0, 7, 42, 2};
constexpr LocalDateTime kNoon{2009, 5, 19, 12, 7, 42, 2};

const platform::DateSeparators kSlashColon{"/", ":"};
// Differs from the characters used in patterns, so a replaced separator can be told from a copied
// one; with the slash and colon pair both would look the same.
const platform::DateSeparators kDashDot{"-", "."};

// Month and day names and the ampm texts come from the locale; C.UTF-8 gives English ones.
class DateFormatTest : public ::testing::Test {
  protected:
    // A missing locale makes setlocale return null, and the fatal failure here keeps the test body
    // from running with wrong names.
    void SetUp() override { ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr); }
    // Back to the test main's locale, which it takes from LC_ALL.
    void TearDown() override { std::setlocale(LC_ALL, ""); }
};

TEST_F(DateFormatTest, FormatsCodes) {
    struct Case {
        const char* name;
        const char* pattern;
        LocalDateTime time;
        const platform::DateSeparators& separators;
        const char* expected;
    };
    // A run of one letter, in either case, is one code, and its length picks the form: yy gives
    // 09, yyy gives 2009. An hour code makes the next m or mm mean minutes, once: at 08:07 in May,
    // hh:mm:mm gives 08:07:05. Quoted text and punctuation keep that state, another letter ends
    // it. A 12-hour marker acts backwards on the nearest hour only, so at 20:07 "hh hh am/pm"
    // gives 20 08 pm.
    const Case cases[] = {
        // Year, month, day.
        {"default prefix", "yyyymmdd_", kMorning, kSlashColon, "20090519_"},
        {"two-digit year", "yymmdd_", kMorning, kSlashColon, "090519_"},
        {"single y is two digits", "y", kMorning, kSlashColon, "09"},
        {"three y are four digits", "yyy", kMorning, kSlashColon, "2009"},
        {"upper case", "YYYYMMDD", kMorning, kSlashColon, "20090519"},
        {"mixed case run is one code", "YyyYmMdD", kMorning, kSlashColon, "20090519"},
        {"m alone is the month", "m", kMorning, kSlashColon, "5"},
        {"without leading zeros", "yyyy-m-d", kSingleDigits, kSlashColon, "2009-1-2"},
        {"with leading zeros", "yyyy-mm-dd", kSingleDigits, kSlashColon, "2009-01-02"},
        {"year 2000 two digits", "yy", LocalDateTime{2000, 1, 1, 0, 0, 0, 6}, kSlashColon, "00"},
        {"month and day names", "mmm mmmm ddd dddd", kMorning, kSlashColon, "May May Tue Tuesday"},
        {"more letters give full names", "mmmmmm ddddd", kMorning, kSlashColon, "May Tuesday"},

        // Separators.
        {"date separator slash", "yyyy/mm/dd", kMorning, kSlashColon, "2009/05/19"},
        {"date separator from locale", "yyyy/mm/dd", kMorning, kDashDot, "2009-05-19"},
        {"time separator from locale", "hh:nn:ss", kMorning, kDashDot, "08.07.42"},

        // Time; m after an hour code is minutes.
        {"hour minute", "hh:mm", kMorning, kSlashColon, "08:07"},
        {"hour minute without zeros", "h.m", kMorning, kSlashColon, "8.7"},
        {"h:m:s single digits", "h:m:s", kSingleDigits, kSlashColon, "3:4:6"},
        {"hh:nn:ss single digits", "hh:nn:ss", kSingleDigits, kSlashColon, "03:04:06"},
        {"minutes once, then month", "hh:mm:mm", kMorning, kSlashColon, "08:07:05"},
        {"month before the hour", "mm hh mm", kMorning, kSlashColon, "05 08 07"},
        {"quoted text keeps the hour", "hh'h'mm", kMorning, kSlashColon, "08h07"},
        {"another letter ends the hour", "hhxmm", kMorning, kSlashColon, "08x05"},
        {"names stay names after an hour", "hh mmm", kMorning, kSlashColon, "08 May"},
        {"long runs give two digits", "hhh nnn sss", kSingleDigits, kSlashColon, "03 04 06"},
        {"milliseconds", "ss.zzz z", kMorning, kSlashColon, "42.000 0"},

        // 12-hour clock.
        {"am", "hh:nn am/pm", kMorning, kSlashColon, "08:07 am"},
        {"pm", "hh:nn am/pm", kEvening, kSlashColon, "08:07 pm"},
        {"marker keeps its case", "h AM/pm", kMorning, kSlashColon, "8 AM"},
        {"marker keeps its case pm", "h AM/pm", kEvening, kSlashColon, "8 pm"},
        {"a/p", "h a/p", kMorning, kSlashColon, "8 a"},
        {"A/P", "h A/P", kEvening, kSlashColon, "8 P"},
        {"locale ampm", "h ampm", kEvening, kSlashColon, "8 PM"},
        {"midnight is 12 am", "h am/pm", kMidnight, kSlashColon, "12 am"},
        {"noon is 12 pm", "h am/pm", kNoon, kSlashColon, "12 pm"},
        {"marker only switches the last hour", "hh hh am/pm", kEvening, kSlashColon, "20 08 pm"},
        {"quoted marker does not switch", "hh 'am/pm'", kEvening, kSlashColon, "20 am/pm"},
        {"marker without hour", "am/pm", kEvening, kSlashColon, "pm"},
        {"lone a is copied", "a", kMorning, kSlashColon, "a"},

        // Quotes and other characters.
        {"quoted code", "'mm'", kMorning, kSlashColon, "mm"},
        {"double-quoted code", "\"yy\"yy", kMorning, kSlashColon, "yy09"},
        {"other quote inside", "'a\"b'", kMorning, kSlashColon, "a\"b"},
        {"unclosed quote runs to the end", "yyyy'mm/dd", kMorning, kSlashColon, "2009mm/dd"},
        {"empty quotes", "yy''yy", kMorning, kSlashColon, "0909"},
        {"unknown letters copied", "PIX_yyyy", kMorning, kSlashColon, "PIX_2009"},
        {"digits and punctuation copied", "[2] yy-", kMorning, kSlashColon, "[2] 09-"},
        {"empty pattern", "", kMorning, kSlashColon, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatDateTime(c.pattern, c.time, c.separators, Scheme::Utf8), c.expected);
    }
}

// Takes the locale handling from DateFormatTest and adds only the parameter; TestWithParam as a
// second base would bring in another Test object.
class DateFormatSchemeTest : public DateFormatTest, public ::testing::WithParamInterface<Scheme> {};

TEST_P(DateFormatSchemeTest, CopiesMultibyteCharactersWhole) {
    // In CP932 the second byte of 知 is 'm' and that of 電 is 'd'.
    ASSERT_EQ(FromUtf8("知電", Scheme::Cp932), "\x92\x6D\x93\x64");

    struct Case {
        const char* name;
        const char* pattern;  // UTF-8, re-encoded in the scheme
        const char* expected;
    };
    // Scanned byte by byte in CP932, 知yyyy would come out as a broken 0x92 followed by the month
    // 5, since the trail byte reads as m. Kanji between codes also leave the hour in force, unlike
    // a letter: in h時m分 the m is the minute, 7.
    const Case cases[] = {
        {"trail byte m", "知yyyy", "知2009"},
        {"trail byte d", "電_dd", "電_19"},
        {"Japanese field names", "yyyy年mm月dd日", "2009年05月19日"},
        {"minutes after hour across kanji", "h時m分", "8時7分"},
        {"quoted kanji", "'知m'dd", "知m19"},
        {"unclosed quote with kanji", "dd'電", "19電"},
        {"marker after kanji", "h時 am/pm", "8時 am"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected text is encoded too, so the comparison is on the exact bytes of the scheme.
        EXPECT_EQ(
            FormatDateTime(FromUtf8(c.pattern, GetParam()), kMorning, kSlashColon, GetParam()),
            FromUtf8(c.expected, GetParam()));
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, DateFormatSchemeTest, testing::kBothSchemes, testing::SchemeName);

TEST_F(DateFormatTest, CopiesBytesThatStartNoCharacter) {
    // The stray bytes are copied and the mm between them still works as the month. The expected
    // literal is split because a hex escape swallows following hex digits, and 05 would become
    // part of it.
    EXPECT_EQ(FormatDateTime("\xFFmm\x80", kMorning, kSlashColon, Scheme::Utf8),
              "\xFF"
              "05\x80");
    // 0x92 starts a two-byte character in CP932, but the pattern ends before the second byte; the
    // lone byte is copied.
    EXPECT_EQ(FormatDateTime("\x92", kMorning, kSlashColon, Scheme::Cp932), "\x92");
}

}  // namespace
}  // namespace velmor::engine
