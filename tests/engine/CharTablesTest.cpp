/*
 * Checks the character conversion tables and the replacement of forbidden characters, in UTF-8 and
 * CP932. Cases written in UTF-8 are encoded by T and handed to Lookup, where an empty result means
 * that the key has no row. One test derives the expected kana rows from ICU's normalization
 * instead of a hand-written list, and raw-byte cases pin the encoded values without going through
 * the codec. ReplaceForbiddenChars is tried on readable names and on broken byte sequences.
 */
#include "engine/CharTables.h"

#include <gtest/gtest.h>
#include <unicode/unorm2.h>

#include <array>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/Codec.h"

namespace velmor::engine {
namespace {

// LookupsThatFindNothing walks this list to prove a key absent from each table, not just from the
// one it resembles. The list and its size are kept by hand, so a table added to the enum must be
// added here too, or absent keys go unchecked in it.
constexpr std::array<Table, 10> kAllTables{
    Table::LatinWidth,         Table::DigitWidth,         Table::HalfKanaToKatakana,
    Table::HalfKanaToHiragana, Table::KatakanaToHalfKana, Table::KatakanaToHiragana,
    Table::HiraganaToHalfKana, Table::HiraganaToKatakana, Table::SpaceWidth,
    Table::ForbiddenChar,
};

class CharTablesTest : public ::testing::TestWithParam<Scheme> {
  protected:
    Scheme scheme() const { return GetParam(); }
    // Encodes a literal into the scheme under test. Text the scheme cannot hold raises
    // std::invalid_argument, which LookupsThatFindNothing relies on to skip a case.
    std::string T(std::string_view utf8) const { return FromUtf8(utf8, GetParam()); }
    const CharTables& tables() const { return CharTables::For(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Schemes, CharTablesTest, ::testing::Values(Scheme::Utf8, Scheme::Cp932),
                         [](const auto& test) {
                             // Gives each instance a readable suffix; by default the test names
                             // would end in a bare index.
                             return test.param == Scheme::Utf8 ? "Utf8" : "Cp932";
                         });

// Width tables hold both directions in one table, so letters give 26 x 2 cases x 2 directions =
// 104 rows and digits 10 x 2 = 20. Kana have a table for each direction, with 80 rows apiece.
TEST_P(CharTablesTest, RowCounts) {
    struct Case {
        const char* name;
        Table table;
        std::size_t rows;
    };
    const Case cases[] = {
        {"latin", Table::LatinWidth, 104},
        {"digit", Table::DigitWidth, 20},
        {"half to katakana", Table::HalfKanaToKatakana, 80},
        {"half to hiragana", Table::HalfKanaToHiragana, 80},
        {"katakana to half", Table::KatakanaToHalfKana, 80},
        {"katakana to hiragana", Table::KatakanaToHiragana, 80},
        {"hiragana to half", Table::HiraganaToHalfKana, 80},
        {"hiragana to katakana", Table::HiraganaToKatakana, 80},
        {"space", Table::SpaceWidth, 2},
        {"forbidden", Table::ForbiddenChar, 9},
    };
    std::size_t total = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tables().RowCount(c.table), c.rows);
        total += tables().RowCount(c.table);
    }
    // The sum is 104 + 20 + 6 x 80 + 2 + 9 = 615. A change to one table's size needs both its own
    // row above and this total updated.
    EXPECT_EQ(total, 615u);
}

// The keys next to each range, such as "@" (0x40) just before "A" (0x41), catch a range that is
// one too wide. A key must be exactly one character: "ab" finds nothing although both letters have
// rows.
TEST_P(CharTablesTest, WidthTablesConvertBothWays) {
    struct Case {
        const char* name;
        Table table;
        const char* key;
        const char* value;  // empty: the key is absent
    };
    const Case cases[] = {
        {"a", Table::LatinWidth, "a", "ａ"},
        {"z", Table::LatinWidth, "z", "ｚ"},
        {"A", Table::LatinWidth, "A", "Ａ"},
        {"Z", Table::LatinWidth, "Z", "Ｚ"},
        {"full a", Table::LatinWidth, "ａ", "a"},
        {"full z", Table::LatinWidth, "ｚ", "z"},
        {"full A", Table::LatinWidth, "Ａ", "A"},
        {"full Z", Table::LatinWidth, "Ｚ", "Z"},
        {"@ before A", Table::LatinWidth, "@", ""},
        {"[ after Z", Table::LatinWidth, "[", ""},
        {"backquote before a", Table::LatinWidth, "`", ""},
        {"{ after z", Table::LatinWidth, "{", ""},
        {"digit in latin", Table::LatinWidth, "1", ""},
        {"two letters", Table::LatinWidth, "ab", ""},
        {"empty key", Table::LatinWidth, "", ""},
        {"0", Table::DigitWidth, "0", "０"},
        {"9", Table::DigitWidth, "9", "９"},
        {"full 0", Table::DigitWidth, "０", "0"},
        {"full 9", Table::DigitWidth, "９", "9"},
        {"/ before 0", Table::DigitWidth, "/", ""},
        {": after 9", Table::DigitWidth, ":", ""},
        {"letter in digits", Table::DigitWidth, "ａ", ""},
        {"space", Table::SpaceWidth, " ", "　"},
        {"ideographic space", Table::SpaceWidth, "　", " "},
        {"tab", Table::SpaceWidth, "\t", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Absent keys need no branch of their own, since Lookup's empty result compares equal to
        // the empty expected value.
        EXPECT_EQ(tables().Lookup(c.table, T(c.key)), T(c.value));
    }
}

// Each row is checked as a closed triangle, so a value found in one table leads back through the
// reverse table. A voiced or semi-voiced kana is one character in full width but two in half
// width: ガ gives ｶﾞ, and the pair ｶﾞ is looked up as a single key.
TEST_P(CharTablesTest, KanaCorrespondInAllSixDirections) {
    struct Case {
        const char* name;
        const char* half;
        const char* katakana;
        const char* hiragana;
    };
    const Case cases[] = {
        {"a", "ｱ", "ア", "あ"},   {"wo", "ｦ", "ヲ", "を"},  {"small tsu", "ｯ", "ッ", "っ"},
        {"ka", "ｶ", "カ", "か"},  {"ga", "ｶﾞ", "ガ", "が"}, {"po", "ﾎﾟ", "ポ", "ぽ"},
        {"ho", "ﾎ", "ホ", "ほ"},  {"n", "ﾝ", "ン", "ん"},   {"small a", "ｧ", "ァ", "ぁ"},
        {"ba", "ﾊﾞ", "バ", "ば"}, {"pa", "ﾊﾟ", "パ", "ぱ"}, {"so", "ｿ", "ソ", "そ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto half = T(c.half);
        const auto katakana = T(c.katakana);
        const auto hiragana = T(c.hiragana);
        EXPECT_EQ(tables().Lookup(Table::HalfKanaToKatakana, half), katakana);
        EXPECT_EQ(tables().Lookup(Table::HalfKanaToHiragana, half), hiragana);
        EXPECT_EQ(tables().Lookup(Table::KatakanaToHalfKana, katakana), half);
        EXPECT_EQ(tables().Lookup(Table::KatakanaToHiragana, katakana), hiragana);
        EXPECT_EQ(tables().Lookup(Table::HiraganaToHalfKana, hiragana), half);
        EXPECT_EQ(tables().Lookup(Table::HiraganaToKatakana, hiragana), katakana);
    }
}

// A lookup has to match the whole key. ｶﾞｶﾞ and "ガx" begin with a valid key and still find
// nothing, and ｳﾞ must not fall back to the row of ｳ.
TEST_P(CharTablesTest, LookupsThatFindNothing) {
    struct Case {
        const char* name;
        const char* key;
    };
    const Case cases[] = {
        {"voiced u, not ｳ alone", "ｳﾞ"},
        {"voiced mark on a kana that takes none", "ｱﾞ"},
        {"semi-voiced mark on a kana that takes none", "ﾏﾟ"},
        {"long-vowel mark", "ー"},
        {"half-width long-vowel mark", "ｰ"},
        {"katakana vu", "ヴ"},
        {"hiragana vu", "ゔ"},
        {"small katakana wa", "ヮ"},
        {"small katakana ka", "ヵ"},
        {"small katakana ke", "ヶ"},
        {"katakana wi", "ヰ"},
        {"katakana we", "ヱ"},
        {"small hiragana wa", "ゎ"},
        {"hiragana wi", "ゐ"},
        {"hiragana we", "ゑ"},
        {"half-width full stop", "｡"},
        {"half-width brackets", "｢"},
        {"half-width comma", "､"},
        {"half-width middle dot", "･"},
        {"voiced mark alone", "ﾞ"},
        {"semi-voiced mark alone", "ﾟ"},
        {"two keys", "ｶﾞｶﾞ"},
        {"a key followed by more", "ガx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the try block so that the key outlives it, while the handler covers
        // nothing but the encoding step. ゔ, for instance, has no code in CP932.
        std::string key;
        try {
            key = T(c.key);
        } catch (const std::invalid_argument&) {
            continue;  // not encodable in this scheme, so no name can hold it
        }
        for (const Table table : kAllTables) {
            EXPECT_EQ(tables().Lookup(table, key), "") << "table " << static_cast<int>(table);
        }
    }
}

// NFKC of text, the standard compatibility mapping of half-width kana.
std::u16string Nfkc(const std::u16string& text) {
    // ICU calls do nothing when status already holds an error, so it must start as U_ZERO_ERROR,
    // and one check after both calls covers them both.
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfkc = unorm2_getNFKCInstance(&status);
    // Sixteen units are ample for the one or two that callers pass in. If the result did not fit,
    // ICU would set an error status, which the expectation below reports.
    std::u16string out(16, u'\0');
    const int32_t length = unorm2_normalize(
        nfkc, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
        reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status));
    // Cuts the buffer to the length ICU returned. Without this the zero padding would stay and the
    // caller's test for a size of 1 would fail.
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// Compares the kana tables with Unicode's own data over the whole half-width kana block, alone
// and with either sound mark: a half-width form is in the tables exactly when its compatibility
// mapping is one katakana from ァ to ン, and that katakana (and its hiragana) is its value.
TEST_P(CharTablesTest, KanaTablesFollowUnicodeCompatibilityMapping) {
    // value() throws if the scheme cannot encode the text, which would fail the test. That suits
    // the half-width forms and the kana they map to, while the sweep at the end has to test for a
    // missing result instead.
    const auto enc = [&](std::u16string_view u) { return FromUtf16(u, scheme()).value(); };
    std::set<char16_t> covered;
    // The range U+FF61 to U+FF9F has 63 characters and includes punctuation and the sound marks
    // themselves, so the forms that must be absent are tried as well.
    for (char16_t h = u'｡'; h <= u'ﾟ'; ++h) {
        // A zero mark stands for the character alone, giving three forms for each one: ｶ, ｶﾞ and
        // ｶﾟ.
        for (const char16_t mark : {u'\0', u'ﾞ', u'ﾟ'}) {
            const std::u16string half = mark ? std::u16string{h, mark} : std::u16string{h};
            SCOPED_TRACE(::testing::Message() << std::hex << "U+" << static_cast<int>(h)
                                              << " mark U+" << static_cast<int>(mark));
            const auto mapped = Nfkc(half);
            // A mark that composes leaves one character, as ｶﾞ gives ガ. ｱﾞ stays two characters
            // and is refused by the size test. ｳﾞ composes to ヴ (U+30F4), one past ン (U+30F3), so
            // the upper bound refuses it, and ｡ maps below ァ.
            const bool expected = mapped.size() == 1 && mapped[0] >= u'ァ' && mapped[0] <= u'ン';
            const auto toKatakana = tables().Lookup(Table::HalfKanaToKatakana, enc(half));
            const auto toHiragana = tables().Lookup(Table::HalfKanaToHiragana, enc(half));
            if (!expected) {
                EXPECT_EQ(toKatakana, "");
                EXPECT_EQ(toHiragana, "");
                continue;
            }
            const char16_t katakana = mapped[0];
            // The hiragana block runs parallel to katakana at a distance of 0x60, so ガ (U+30AC)
            // gives が (U+304C).
            const char16_t hiragana = static_cast<char16_t>(katakana - (u'ア' - u'あ'));
            EXPECT_EQ(toKatakana, enc({&katakana, 1}));
            EXPECT_EQ(toHiragana, enc({&hiragana, 1}));
            // The reverse tables must return the very form the loop started from, which for a
            // voiced kana means both the base and its mark.
            EXPECT_EQ(tables().Lookup(Table::KatakanaToHalfKana, enc({&katakana, 1})), enc(half));
            EXPECT_EQ(tables().Lookup(Table::HiraganaToHalfKana, enc({&hiragana, 1})), enc(half));
            covered.insert(katakana);
        }
    }
    // The 80 are 55 plain kana, 20 with the voiced mark and 5 with the semi-voiced mark. As
    // covered is a set, two half-width forms with the same katakana would also make the count fall
    // short.
    EXPECT_EQ(covered.size(), 80u);

    // No katakana or hiragana beyond the 80 has a row.
    for (char16_t c = u'\u3041'; c <= u'\u30FF'; ++c) {
        const auto bytes = FromUtf16({&c, 1}, scheme());
        // Some code points in the range have no CP932 encoding, so there is no key to look up and
        // they are skipped.
        if (!bytes) {
            continue;
        }
        const bool isKatakana = c >= u'\u30A0';
        // Hiragana are judged by their katakana counterpart, because covered holds katakana alone:
        // ゎ (U+308E) becomes ヮ (U+30EE), which is not covered, so neither may have a row.
        const char16_t katakana = isKatakana ? c : static_cast<char16_t>(c + (u'ア' - u'あ'));
        const bool expected = covered.count(katakana) > 0;
        SCOPED_TRACE(::testing::Message() << std::hex << "U+" << static_cast<int>(c));
        const Table toHalf = isKatakana ? Table::KatakanaToHalfKana : Table::HiraganaToHalfKana;
        const Table toOther = isKatakana ? Table::KatakanaToHiragana : Table::HiraganaToKatakana;
        // Comparing presence with expected works both ways, reporting a missing row as well as an
        // extra one.
        EXPECT_EQ(!tables().Lookup(toHalf, *bytes).empty(), expected);
        EXPECT_EQ(!tables().Lookup(toOther, *bytes).empty(), expected);
    }
}

// Replacement has to go character by character, not byte by byte, and leaves full-width forms as
// they are. The backslash turns into the full-width yen sign ￥, not a full-width backslash.
TEST_P(CharTablesTest, ReplaceForbiddenChars) {
    struct Case {
        const char* name;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"colon", "a:b", "a：b"},
        {"date", "2009/05/19", "2009／05／19"},
        {"all nine", "\\/:*?\"<>|", "￥／：＊？”＜＞｜"},
        {"none", "plain name.txt", "plain name.txt"},
        {"empty", "", ""},
        {"full-width already", "a：b", "a：b"},
        {"between kana", "ア:あ|ｱ?ｶﾞ", "ア：あ｜ｱ？ｶﾞ"},
        // In CP932 ソ is 0x83 0x5C and ポ 0x83 0x7C: trail bytes equal to \ and |.
        {"trail bytes", "ソ\\ポ|表", "ソ￥ポ｜表"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReplaceForbiddenChars(T(c.in), scheme()), T(c.out));
    }
}

// Keys and values are raw bytes here, so a codec error that altered both sides of the other tests
// alike cannot hide. Half-width kana are single bytes in CP932: 0xB6 alone is カ (0x83 0x4A), while
// 0xB6 0xDE is read as a pair and gives ガ (0x83 0x4B).
TEST(CharTablesCp932Test, BytesOfValues) {
    const auto& tables = CharTables::For(Scheme::Cp932);
    struct Case {
        const char* name;
        Table table;
        std::string_view key;
        std::string_view value;
    };
    const Case cases[] = {
        {"a", Table::LatinWidth, "a", "\x82\x81"},
        {"Z", Table::LatinWidth, "Z", "\x82\x79"},
        {"full A", Table::LatinWidth, "\x82\x60", "A"},
        {"0", Table::DigitWidth, "0", "\x82\x4F"},
        {"full 9", Table::DigitWidth, "\x82\x58", "9"},
        {"space", Table::SpaceWidth, " ", "\x81\x40"},
        {"backslash", Table::ForbiddenChar, "\\", "\x81\x8F"},
        {"slash", Table::ForbiddenChar, "/", "\x81\x5E"},
        {"colon", Table::ForbiddenChar, ":", "\x81\x46"},
        {"star", Table::ForbiddenChar, "*", "\x81\x96"},
        {"question", Table::ForbiddenChar, "?", "\x81\x48"},
        {"quote", Table::ForbiddenChar, "\"", "\x81\x68"},
        {"less", Table::ForbiddenChar, "<", "\x81\x83"},
        {"greater", Table::ForbiddenChar, ">", "\x81\x84"},
        {"pipe", Table::ForbiddenChar, "|", "\x81\x62"},
        {"half a is one byte", Table::HalfKanaToKatakana, "\xB1", "\x83\x41"},
        {"voiced pair is two bytes", Table::HalfKanaToKatakana, "\xB6\xDE", "\x83\x4B"},
        {"po to half", Table::KatakanaToHalfKana, "\x83\x7C", "\xCE\xDF"},
        {"hiragana a to half", Table::HiraganaToHalfKana, "\x82\xA0", "\xB1"},
        {"lone half ka", Table::HalfKanaToKatakana, "\xB6", "\x83\x4A"},
        {"half u with mark", Table::HalfKanaToKatakana, "\xB3\xDE", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tables.Lookup(c.table, c.key), c.value);
    }
}

// Each half-width character takes three bytes in UTF-8, so the base and its mark make 2 x 3 = 6,
// against two bytes in CP932.
TEST(CharTablesUtf8Test, VoicedPairKeyIsSixBytes) {
    const auto& tables = CharTables::For(Scheme::Utf8);
    const std::string_view half = tables.Lookup(Table::KatakanaToHalfKana, "ガ");
    EXPECT_EQ(half, "ｶﾞ");
    EXPECT_EQ(half.size(), 6u);
}

// Bytes that are no character of the scheme pass through; the forbidden characters around them
// are still replaced, and a broken lead byte does not swallow the byte after it.
TEST(ReplaceForbiddenCharsTest, KeepsInvalidBytes) {
    struct Case {
        const char* name;
        Scheme scheme;
        std::string_view in;
        std::string_view out;
    };
    // "b" is a separate literal because a hex escape swallows any hex digits after it, so \x9Ab
    // would be read as one value. In the last case 0x81 0x5C is a whole CP932 character, so the
    // first backslash byte stays and just the second becomes 0x81 0x8F.
    const Case cases[] = {
        {"utf8 invalid byte", Scheme::Utf8, "a\xFF:b",
         "a\xFF\xEF\xBC\x9A"
         "b"},
        {"utf8 cut lead", Scheme::Utf8, "\xE3\x82:", "\xE3\x82\xEF\xBC\x9A"},
        {"utf8 lone continuation", Scheme::Utf8, "\x80/", "\x80\xEF\xBC\x8F"},
        {"cp932 lead at end", Scheme::Cp932, "a:\x83", "a\x81\x46\x83"},
        {"cp932 lead before non-trail", Scheme::Cp932, "\x83/", "\x83\x81\x5E"},
        {"cp932 unassigned byte", Scheme::Cp932, "\x80:", "\x80\x81\x46"},
        {"cp932 so untouched", Scheme::Cp932, "\x83\x5C", "\x83\x5C"},
        {"cp932 lead byte pairs with \\", Scheme::Cp932, "\x81\\\\", "\x81\\\x81\x8F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReplaceForbiddenChars(std::string(c.in), c.scheme), c.out);
    }
}

}  // namespace
}  // namespace velmor::engine
