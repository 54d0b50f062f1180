/*
 * Pins the helpers that step through, search, cut and parse byte strings in UTF-8 and CP932. The
 * position-based helpers count bytes from 1, and a search returns 0 for not found, whereas
 * CharLength takes an offset from 0. The tests call the helpers directly and share only kSo, a
 * character that a plain byte search would mistake for a backslash.
 */
#include "engine/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace velmor::engine {
namespace {

// CP932 "ソ" is 0x83 0x5C: its trail byte is the ASCII backslash.
const std::string kSo = "\x83\x5C";

TEST(TextTest, CharKindStepsOverWholeCharacters) {
    // The bytes are a, 83, 5C, b at positions 1 to 4, so position 3 is a trail although its byte
    // alone is a backslash.
    const std::string cp932 = "a" + kSo + "b";
    EXPECT_EQ(CharKind(cp932, 1, Scheme::Cp932), ByteKind::Single);
    EXPECT_EQ(CharKind(cp932, 2, Scheme::Cp932), ByteKind::Lead);
    EXPECT_EQ(CharKind(cp932, 3, Scheme::Cp932), ByteKind::Trail);
    EXPECT_EQ(CharKind(cp932, 4, Scheme::Cp932), ByteKind::Single);
    // Positions before the first byte or past the last give Single.
    EXPECT_EQ(CharKind(cp932, 0, Scheme::Cp932), ByteKind::Single);
    EXPECT_EQ(CharKind(cp932, 9, Scheme::Cp932), ByteKind::Single);

    const std::string utf8 = "a\xE3\x81\x82z";  // a, あ, z
    EXPECT_EQ(CharKind(utf8, 2, Scheme::Utf8), ByteKind::Lead);
    EXPECT_EQ(CharKind(utf8, 3, Scheme::Utf8), ByteKind::Trail);
    EXPECT_EQ(CharKind(utf8, 4, Scheme::Utf8), ByteKind::Trail);
    EXPECT_EQ(CharKind(utf8, 5, Scheme::Utf8), ByteKind::Single);
}

TEST(TextTest, InvalidSequencesCountAsSingleBytes) {
    // Each byte that starts no valid character counts as one, so a walk can resume at the next
    // byte. ED A0 80 has the shape of a three-byte character but encodes the surrogate U+D800,
    // hence 1, 1, 1; F4 90 80 80 would be U+110000.
    struct Case {
        const char* name;
        std::string s;
        Scheme scheme;
        std::vector<int> lengths;  // character lengths from the start
    } cases[] = {
        {"utf8 stray continuation",
         "\x80"
         "a",
         Scheme::Utf8,
         {1, 1}},
        {"utf8 truncated", "\xE3\x81", Scheme::Utf8, {1, 1}},
        {"utf8 overlong", "\xC0\xAF", Scheme::Utf8, {1, 1}},
        {"utf8 surrogate", "\xED\xA0\x80", Scheme::Utf8, {1, 1, 1}},
        {"utf8 four bytes", "\xF0\x9F\x98\x80", Scheme::Utf8, {4}},
        {"utf8 beyond U+10FFFF", "\xF4\x90\x80\x80", Scheme::Utf8, {1, 1, 1, 1}},
        {"cp932 lead at end", "a\x83", Scheme::Cp932, {1, 1}},
        {"cp932 lead before control", "\x83\x1F", Scheme::Cp932, {1, 1}},
        {"cp932 half-width kana", "\xB1\xDE", Scheme::Cp932, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> lengths;
        // The body pushes a length before the step reads back(), so the vector is not empty there.
        for (std::size_t i = 0; i < c.s.size(); i += static_cast<std::size_t>(lengths.back())) {
            lengths.push_back(CharLength(c.s, i, c.scheme));
        }
        EXPECT_EQ(lengths, c.lengths);
    }
}

TEST(TextTest, SearchesNeverStartOnATrailByte) {
    // The bytes are 83 5C 5C 78 5C: the 5C at position 2 is a trail, so the first backslash is at
    // 3 and the last at 5.
    const std::string s = kSo + "\\x\\";
    EXPECT_EQ(FindText(s, "\\", Scheme::Cp932), 3);
    EXPECT_EQ(FindLastText(s, "\\", Scheme::Cp932), 5);
    EXPECT_EQ(FindLastText(kSo, "\\", Scheme::Cp932), 0);
    EXPECT_EQ(LastOf(kSo, "\\", Scheme::Cp932), 0);
    EXPECT_EQ(LastOf(s, "\\", Scheme::Cp932), 5);
    EXPECT_FALSE(IsOneOf(s, 2, "\\", Scheme::Cp932));
    EXPECT_TRUE(IsOneOf(s, 3, "\\", Scheme::Cp932));
    EXPECT_FALSE(IsOneOf(s, 0, "\\", Scheme::Cp932));

    // The A9 at position 2 completes é and is skipped; the one at 3 stands alone and is found.
    const std::string utf8 = "\xC3\xA9\xA9";  // é then a stray continuation byte
    EXPECT_EQ(FindText(utf8, "\xA9", Scheme::Utf8), 3);
    EXPECT_EQ(LastOf(utf8, "\xA9", Scheme::Utf8), 3);
    // LastOf takes a set of characters, not a word: the last of "." or "/" is the dot at byte 6.
    EXPECT_EQ(LastOf("a\xC3\xA9.b.c", "./", Scheme::Utf8), 6);
    EXPECT_EQ(LastOf("abc", ".", Scheme::Utf8), 0);
    // An empty search text counts as not found, not as a match at 1.
    EXPECT_EQ(FindText("abc", "", Scheme::Utf8), 0);
    EXPECT_EQ(FindText("ab", "abc", Scheme::Utf8), 0);
}

TEST(TextTest, SubCutPutClampTheirPositions) {
    EXPECT_EQ(SubText("abcdef", 2, 3), "bcd");
    // The start is raised to 1 before the count applies, so two bytes still come back.
    EXPECT_EQ(SubText("abcdef", -4, 2), "ab");
    EXPECT_EQ(SubText("abcdef", 7, 2), "");
    EXPECT_EQ(SubText("abcdef", 5, 99), "ef");
    EXPECT_EQ(SubText("abcdef", 2, 0), "");

    EXPECT_EQ(CutText("abcdef", 2, 2), "adef");
    // Unlike SubText, CutText does not move a start below 1 into range: the text stays whole.
    EXPECT_EQ(CutText("abcdef", 0, 2), "abcdef");
    EXPECT_EQ(CutText("abcdef", 7, 2), "abcdef");
    EXPECT_EQ(CutText("abcdef", 5, 99), "abcd");
    EXPECT_EQ(CutText("abcdef", 2, -1), "abcdef");

    // The insertion goes before the given position, which is held between 1 and one past the end,
    // so 99 acts as 4 on "abc".
    EXPECT_EQ(PutText("abc", "X", 1), "Xabc");
    EXPECT_EQ(PutText("abc", "X", -3), "Xabc");
    EXPECT_EQ(PutText("abc", "X", 3), "abXc");
    EXPECT_EQ(PutText("abc", "X", 4), "abcX");
    EXPECT_EQ(PutText("abc", "X", 99), "abcX");
}

TEST(TextTest, TrimTextDropsBlanksAndControlBytes) {
    EXPECT_EQ(TrimText(" \t a b \x01"), "a b");
    EXPECT_EQ(TrimText("   "), "");
    EXPECT_EQ(TrimText("\xE3\x80\x80x"), "\xE3\x80\x80x");  // ideographic space is no blank
}

TEST(TextTest, IsIntegerAcceptsDecimalAndHexWithinThirtyTwoBits) {
    // The sign comes before the hex prefix, so "-$10" is -16. "$80000000" is 2147483648 and is
    // refused, not wrapped to a negative number. Leading spaces are accepted, but a trailing space
    // or a leading tab is not.
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"  -7", -7},
        {"+7", 7},
        {"$1F", 31},
        {"x10", 16},
        {"X10", 16},
        {"0x10", 16},
        {"0XfF", 255},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$80000000", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"12 ", std::nullopt},
        {"1a", std::nullopt},
        {"\t1", std::nullopt},
        {"１", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsInteger(c.text), c.value);
    }
}

TEST(TextTest, ZeroFilledPutsZerosAfterTheSign) {
    EXPECT_EQ(ZeroFilled(7, 3), "007");
    // The width includes the sign, so -5 in three places has room for one zero.
    EXPECT_EQ(ZeroFilled(-5, 3), "-05");
    EXPECT_EQ(ZeroFilled(1234, 2), "1234");
    // This value has no positive counterpart in 64 bits, so negating it to get the digits would
    // overflow.
    EXPECT_EQ(ZeroFilled(INT64_MIN, 1), "-9223372036854775808");
    EXPECT_EQ(ZeroFilled(0, 100).size(), 100u);
    EXPECT_EQ(DecimalLength(-10), 3);
}

TEST(TextTest, SchemeFollowsTheCodeset) {
    EXPECT_EQ(SchemeForCodeset("UTF-8"), Scheme::Utf8);
    // The C locale's name for plain ASCII, which is a subset of UTF-8.
    EXPECT_EQ(SchemeForCodeset("ANSI_X3.4-1968"), Scheme::Utf8);
    EXPECT_EQ(SchemeForCodeset("SHIFT_JIS"), Scheme::Cp932);
    EXPECT_EQ(SchemeForCodeset("sjis"), Scheme::Cp932);
    EXPECT_EQ(SchemeForCodeset("CP932"), Scheme::Cp932);
}

TEST(TextTest, LinesEndAtCrLfLfOrALoneCr) {
    struct Case {
        std::string_view text;
        std::vector<std::string_view> lines;
    };
    // A line ending closes a line and does not open another, so "\r\n" is one empty line. In
    // "a\r\r\nb" the first CR ends "a" and the second joins the LF to end an empty line.
    const std::vector<Case> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\n", {"a", "b"}},
        {"a\n\nb\r\n", {"a", "", "b"}},
        {"\r\n", {""}},
        {"a\n\r", {"a", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        // PrintToString escapes CR and LF, which keeps the endings visible in the trace.
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(SplitLines(c.text), c.lines);
    }
}

}  // namespace
}  // namespace velmor::engine
