/*
 * Feeds single names through ApplyBasicRule and compares the results byte for byte, once for each
 * name encoding in kBothSchemes. A test lists its cases as rows; Check() walks them, and Apply()
 * turns a row into settings and a context with fixed folder paths, which are plain text here. An
 * expected "=" asks for the whole name back, extension included. DateRuleTest stands apart because
 * its rule needs a real file with a write time.
 */
#include "engine/BasicRules.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/Schemes.h"
#include "support/TempFolder.h"

namespace velmor::engine {
namespace {

using velmor::testing::SchemeName;

// One rule application: the settings are written as UTF-8 and converted to the scheme.
struct Case {
    // Rows name their fields, and C++ requires these initialisers to follow the order of
    // declaration, so moving a field breaks rows that use it. Fields left out keep their defaults;
    // number 5 with width 3 is why so many expected names contain 005.
    const char* name;
    RuleCode rule;
    const char* input;
    const char* expected;                        // "=" : the name comes back unchanged
    std::optional<const char*> expectedCp932{};  // where byte positions differ by scheme
    bool isFolder = false;
    const char* word = "";
    int layout = 0;
    int digits = 3;
    std::int32_t start = 1;
    int insert = 1;
    const char* deleteWord = "";
    const char* from = "";
    const char* to = "";
    const char* extension = "";
    // On by default, so a rule that applies turns .TXT into .txt. Rows with an upper-case
    // extension thereby tell a rule that declined, which leaves .TXT, from one that ran but found
    // nothing to change.
    bool lowerExt = true;
    std::int64_t number = 5;
    int width = 3;
};

class BasicRulesTest : public ::testing::TestWithParam<Scheme> {
  protected:
    Scheme scheme() const { return GetParam(); }
    // The same character takes a different number of bytes in each scheme: あ has three in UTF-8
    // and two in Cp932. Input, settings and expectation all pass through here, so they agree.
    std::string In(const char* utf8) const { return FromUtf8(utf8, scheme()); }

    // The base folder is /photos/base and the default folder lies one level below it, so the
    // sequence layouts can tell the name base from sub. The result comes back in the scheme under
    // test, not in UTF-8.
    std::string Apply(const Case& c, std::string_view folder = "/photos/base/sub/") const {
        RenameSettings settings;
        settings.ruleCode = c.rule;
        settings.sequenceLayout = c.layout;
        settings.word = In(c.word);
        settings.digits = c.digits;
        settings.start = c.start;
        settings.insertPosition = c.insert;
        settings.deleteWord = In(c.deleteWord);
        settings.replaceFrom = In(c.from);
        settings.replaceTo = In(c.to);
        settings.extension = In(c.extension);
        settings.lowerCaseExtension = c.lowerExt;
        const Environment environment{scheme(), {}, nullptr};
        const RuleContext context{settings, "/photos/base", environment};
        return ApplyBasicRule(context, folder, In(c.input), c.width, c.isFolder, c.rule, c.number);
    }

    void Check(const std::vector<Case>& cases) const {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const char* expected =
                scheme() == Scheme::Cp932 && c.expectedCp932 ? *c.expectedCp932 : c.expected;
            // For "=" the input itself is the expectation, which also demands that the case of the
            // extension is untouched.
            EXPECT_EQ(Apply(c), In(std::string_view(expected) == "=" ? c.input : expected));
        }
    }
};

// The width is a minimum and counts the sign: -5 in width 3 becomes -05, while 12345 is written in
// full. Layout 6 has no number, so its width of 9 shows nowhere. A folder has no extension, so
// my.dir gets its number after the whole name; .profile is all extension, so the number stands in
// front of the dot.
TEST_P(BasicRulesTest, SequenceLayouts) {
    Check({
        {.name = "word+seq",
         .rule = RuleCode::Sequence,
         .input = "a.JPG",
         .expected = "photo005.jpg",
         .word = "photo",
         .layout = 0},
        {.name = "base+seq",
         .rule = RuleCode::Sequence,
         .input = "a.txt",
         .expected = "a005.txt",
         .layout = 1},
        {.name = "seq+word",
         .rule = RuleCode::Sequence,
         .input = "a.txt",
         .expected = "005写真.txt",
         .word = "写真",
         .layout = 2},
        {.name = "seq+base",
         .rule = RuleCode::Sequence,
         .input = "a.txt",
         .expected = "005a.txt",
         .layout = 3},
        {.name = "base folder",
         .rule = RuleCode::Sequence,
         .input = "a.txt",
         .expected = "base_005.txt",
         .word = "_",
         .layout = 4},
        {.name = "containing folder",
         .rule = RuleCode::Sequence,
         .input = "a.txt",
         .expected = "sub_005.txt",
         .word = "_",
         .layout = 5},
        {.name = "no number in layout 6",
         .rule = RuleCode::Sequence,
         .input = "a.txt",
         .expected = "sub_a.txt",
         .word = "_",
         .layout = 6,
         .width = 9},
        {.name = "seq+word+base folder",
         .rule = RuleCode::Sequence,
         .input = "a.txt",
         .expected = "005_base.txt",
         .word = "_",
         .layout = 7},
        {.name = "seq+word+containing",
         .rule = RuleCode::Sequence,
         .input = "a.txt",
         .expected = "005_sub.txt",
         .word = "_",
         .layout = 8},
        {.name = "no layout chosen",
         .rule = RuleCode::Sequence,
         .input = "a.TXT",
         .expected = "=",
         .layout = -1},
        {.name = "negative number",
         .rule = RuleCode::Sequence,
         .input = "a.txt",
         .expected = "x-05.txt",
         .word = "x",
         .number = -5},
        {.name = "wider than width",
         .rule = RuleCode::Sequence,
         .input = "a.txt",
         .expected = "x12345.txt",
         .word = "x",
         .number = 12345},
        {.name = "folder keeps its dot",
         .rule = RuleCode::Sequence,
         .input = "my.dir",
         .expected = "my.dir005",
         .isFolder = true,
         .layout = 1},
        {.name = "dot file",
         .rule = RuleCode::Sequence,
         .input = ".profile",
         .expected = "005.profile",
         .layout = 3},
    });
}

// The insert position counts bytes from 1 and falls back to the start of the character it lands
// in. Position 2 is inside あ in both schemes, so x goes first. Position 4 is the start of い in
// UTF-8, where あ fills bytes 1 to 3, but the second byte of い in Cp932; falling back gives あxい
// there too. A position past the end, such as 200, appends.
TEST_P(BasicRulesTest, AffixesCaseAndInsertion) {
    Check({
        {.name = "prefix lowers ext",
         .rule = RuleCode::Prefix,
         .input = "A.TXT",
         .expected = "xA.txt",
         .word = "x"},
        {.name = "prefix keeps ext case",
         .rule = RuleCode::Prefix,
         .input = "A.TXT",
         .expected = "xA.TXT",
         .word = "x",
         .lowerExt = false},
        {.name = "suffix",
         .rule = RuleCode::Suffix,
         .input = "a.txt",
         .expected = "a_済.txt",
         .word = "_済"},
        {.name = "first letter",
         .rule = RuleCode::UpperFirstLetter,
         .input = "abc.txt",
         .expected = "Abc.txt"},
        {.name = "first letter multibyte",
         .rule = RuleCode::UpperFirstLetter,
         .input = "あbc.TXT",
         .expected = "あbc.txt"},
        {.name = "upper",
         .rule = RuleCode::UpperCase,
         .input = "abｃ-α.txt",
         .expected = "ABＣ-Α.txt"},
        {.name = "lower", .rule = RuleCode::LowerCase, .input = "ABＣ.TXT", .expected = "abｃ.txt"},
        {.name = "insert at 2",
         .rule = RuleCode::Insert,
         .input = "abcd.txt",
         .expected = "axbcd.txt",
         .word = "x",
         .insert = 2},
        {.name = "insert at 1",
         .rule = RuleCode::Insert,
         .input = "abcd.txt",
         .expected = "xabcd.txt",
         .word = "x",
         .insert = 1},
        {.name = "insert beyond end",
         .rule = RuleCode::Insert,
         .input = "abcd.txt",
         .expected = "abcdx.txt",
         .word = "x",
         .insert = 200},
        {.name = "insert inside a character",
         .rule = RuleCode::Insert,
         .input = "あい.txt",
         .expected = "xあい.txt",
         .word = "x",
         .insert = 2},
        {.name = "insert at a character",
         .rule = RuleCode::Insert,
         .input = "あい.txt",
         .expected = "あxい.txt",
         .word = "x",
         .insert = 4},
    });
}

// Here digits is a number of characters, not bytes. A rule that would leave no base name gives the
// whole name back: three characters cannot be taken from abc. Rule 23 counts from start, so 2 and
// 2 turn abcdef into adef; a start below 1 acts as 1, and one past the end removes nothing but
// still lowers the extension. Rule 24 deletes up to and including the first character of the word,
// so x__y with __ leaves _y. It also requires digits to be below the length of the base, hence a_b
// with 3 stays.
TEST_P(BasicRulesTest, Deletions) {
    Check({
        {.name = "21 first chars",
         .rule = RuleCode::DeleteFromStart,
         .input = "abcdef.txt",
         .expected = "def.txt"},
        {.name = "21 digits not below length",
         .rule = RuleCode::DeleteFromStart,
         .input = "abc.TXT",
         .expected = "="},
        {.name = "21 counts characters",
         .rule = RuleCode::DeleteFromStart,
         .input = "あいうえ.txt",
         .expected = "うえ.txt",
         .digits = 2},
        {.name = "21 nothing left",
         .rule = RuleCode::DeleteFromStart,
         .input = "あい.TXT",
         .expected = "=",
         .digits = 2},
        {.name = "22 last chars",
         .rule = RuleCode::DeleteFromEnd,
         .input = "abcdef.txt",
         .expected = "abcd.txt",
         .digits = 2},
        {.name = "22 multibyte at end",
         .rule = RuleCode::DeleteFromEnd,
         .input = "abあ.txt",
         .expected = "ab.txt",
         .digits = 1},
        {.name = "23 from start",
         .rule = RuleCode::DeleteFromPosition,
         .input = "abcdef.txt",
         .expected = "adef.txt",
         .digits = 2,
         .start = 2},
        {.name = "23 start below 1",
         .rule = RuleCode::DeleteFromPosition,
         .input = "abcdef.txt",
         .expected = "cdef.txt",
         .digits = 2,
         .start = -3},
        {.name = "23 start past end",
         .rule = RuleCode::DeleteFromPosition,
         .input = "abcdef.TXT",
         .expected = "abcdef.txt",
         .digits = 1,
         .start = 50},
        {.name = "24 through first char",
         .rule = RuleCode::DeleteThroughWord,
         .input = "ab_cd.txt",
         .expected = "cd.txt",
         .digits = 1,
         .deleteWord = "_"},
        {.name = "24 only first char of word",
         .rule = RuleCode::DeleteThroughWord,
         .input = "x__y.txt",
         .expected = "_y.txt",
         .digits = 1,
         .deleteWord = "__"},
        {.name = "24 multibyte word",
         .rule = RuleCode::DeleteThroughWord,
         .input = "あいう.txt",
         .expected = "う.txt",
         .digits = 1,
         .deleteWord = "いう"},
        {.name = "24 digits gate",
         .rule = RuleCode::DeleteThroughWord,
         .input = "a_b.txt",
         .expected = "=",
         .digits = 3,
         .deleteWord = "_"},
        {.name = "24 absent word",
         .rule = RuleCode::DeleteThroughWord,
         .input = "abc.TXT",
         .expected = "=",
         .digits = 1,
         .deleteWord = "z"},
        {.name = "24 empty word",
         .rule = RuleCode::DeleteThroughWord,
         .input = "abc.TXT",
         .expected = "=",
         .digits = 1},
        {.name = "24 nothing left",
         .rule = RuleCode::DeleteThroughWord,
         .input = "abc_.TXT",
         .expected = "=",
         .digits = 1,
         .deleteWord = "_"},
        {.name = "25 trailing underscore",
         .rule = RuleCode::DeleteFromLastWord,
         .input = "abc_.txt",
         .expected = "abc.txt",
         .digits = 1,
         .deleteWord = "_"},
        {.name = "25 last occurrence",
         .rule = RuleCode::DeleteFromLastWord,
         .input = "a_b_c.txt",
         .expected = "a_b.txt",
         .digits = 1,
         .deleteWord = "_"},
        {.name = "25 nothing left",
         .rule = RuleCode::DeleteFromLastWord,
         .input = "_abc.TXT",
         .expected = "=",
         .digits = 1,
         .deleteWord = "_"},
    });
}

// Rule 31 changes the first match in the base name alone, so txt.txt keeps its extension, and a
// replacement that empties the base is not carried out. Rule 41 takes the extension with or
// without its dot. For a folder the part after a dot is no extension: 41 appends to my.dir and 42
// leaves it whole. Rule 43 keeps the old extension as it was, upper case included, and 45 lowers
// it even with lowerExt off.
TEST_P(BasicRulesTest, ReplacementAndExtensions) {
    Check({
        {.name = "31 first only",
         .rule = RuleCode::Replace,
         .input = "banana.txt",
         .expected = "bbnana.txt",
         .from = "a",
         .to = "b"},
        {.name = "31 absent",
         .rule = RuleCode::Replace,
         .input = "A.TXT",
         .expected = "=",
         .from = "z",
         .to = "y"},
        {.name = "31 empty from", .rule = RuleCode::Replace, .input = "A.TXT", .expected = "="},
        {.name = "31 base only",
         .rule = RuleCode::Replace,
         .input = "txt.txt",
         .expected = "文書.txt",
         .from = "txt",
         .to = "文書"},
        {.name = "31 nothing left",
         .rule = RuleCode::Replace,
         .input = "abc.TXT",
         .expected = "=",
         .from = "abc"},
        {.name = "41 change",
         .rule = RuleCode::ChangeExtension,
         .input = "a.txt",
         .expected = "a.doc",
         .extension = "doc"},
        {.name = "41 dotted",
         .rule = RuleCode::ChangeExtension,
         .input = "a.txt",
         .expected = "a.doc",
         .extension = ".doc"},
        {.name = "41 empty", .rule = RuleCode::ChangeExtension, .input = "a.TXT", .expected = "="},
        {.name = "41 folder gets one",
         .rule = RuleCode::ChangeExtension,
         .input = "my.dir",
         .expected = "my.dir.x",
         .isFolder = true,
         .extension = "x"},
        {.name = "42 drop", .rule = RuleCode::DeleteExtension, .input = "a.b.c", .expected = "a.b"},
        {.name = "42 folder",
         .rule = RuleCode::DeleteExtension,
         .input = "my.dir",
         .expected = "=",
         .isFolder = true},
        {.name = "42 no dot",
         .rule = RuleCode::DeleteExtension,
         .input = "README",
         .expected = "="},
        {.name = "43 add",
         .rule = RuleCode::AddExtension,
         .input = "A.TXT",
         .expected = "A.TXT.bak",
         .extension = "bak"},
        {.name = "43 empty", .rule = RuleCode::AddExtension, .input = "A.TXT", .expected = "="},
        {.name = "44 upper",
         .rule = RuleCode::UpperCaseExtension,
         .input = "a.txt",
         .expected = "a.TXT"},
        {.name = "45 lower",
         .rule = RuleCode::LowerCaseExtension,
         .input = "a.TXT",
         .expected = "a.txt",
         .lowerExt = false},
    });
}

// A blank, a hyphen or an underscore starts a new word, whose first letter is raised and whose
// other letters are lowered. After two separators in a row the word stays as it is, abc__def
// giving Abc__def, whereas one leading separator does not prevent it. A word that begins with a
// multibyte character is passed over entirely, so the capital C in あbC is not lowered.
TEST_P(BasicRulesTest, WordCapitalisation) {
    Check({
        {.name = "separators",
         .rule = RuleCode::CapitaliseWords,
         .input = "hello world-foo_bar.txt",
         .expected = "Hello World-Foo_Bar.txt"},
        {.name = "double separator",
         .rule = RuleCode::CapitaliseWords,
         .input = "abc__def",
         .expected = "Abc__def"},
        {.name = "one-letter last word",
         .rule = RuleCode::CapitaliseWords,
         .input = "abc_d",
         .expected = "Abc_D"},
        {.name = "leading separator",
         .rule = RuleCode::CapitaliseWords,
         .input = "_abc.txt",
         .expected = "_Abc.txt"},
        {.name = "lowers the rest",
         .rule = RuleCode::CapitaliseWords,
         .input = "HELLO WORLD",
         .expected = "Hello World"},
        {.name = "multibyte word untouched",
         .rule = RuleCode::CapitaliseWords,
         .input = "abc あbC_def",
         .expected = "Abc あbC_Def"},
    });
}

TEST_P(BasicRulesTest, WidthAndKanaConversions) {
    // In full width each letter takes three bytes in UTF-8 and two in Cp932, so 130 letters grow
    // to 390 or 260 bytes. Both exceed the 255 bytes Linux file systems commonly allow for a name,
    // so the row holds in either scheme. The string has to outlive Check(), as the row keeps just
    // a pointer into it.
    const std::string longBase(130, 'a');
    // Half-width kana write the voicing mark as a character of its own, so the length changes with
    // the width: ｶﾞ becomes the single ガ, and ガイド becomes five characters. The extension stays in
    // ASCII even when the base turns full width.
    Check({
        {.name = "81 full width",
         .rule = RuleCode::ToFullWidth,
         .input = "ab 1ｶﾞ.txt",
         .expected = "ａｂ　１ガ.txt"},
        {.name = "82 half width",
         .rule = RuleCode::ToHalfWidth,
         .input = "ＡＢ　１ガイド.txt",
         .expected = "AB 1ｶﾞｲﾄﾞ.txt"},
        {.name = "83 katakana to hiragana",
         .rule = RuleCode::KatakanaToHiragana,
         .input = "カタカナ.txt",
         .expected = "かたかな.txt"},
        {.name = "84 hiragana to katakana",
         .rule = RuleCode::HiraganaToKatakana,
         .input = "ひらがな.txt",
         .expected = "ヒラガナ.txt"},
        {.name = "81 too long",
         .rule = RuleCode::ToFullWidth,
         .input = longBase.c_str(),
         .expected = "="},
        {.name = "85 letters only",
         .rule = RuleCode::LettersToAscii,
         .input = "ＡｂC１.txt",
         .expected = "AbC１.txt"},
        {.name = "86 digits only",
         .rule = RuleCode::DigitsToAscii,
         .input = "ａ１２.txt",
         .expected = "ａ12.txt"},
    });
}

TEST_P(BasicRulesTest, RulesThatLeaveNamesAlone) {
    for (int code : {52, 91, 92, 0, 99}) {
        SCOPED_TRACE(code);
        // The cast also lets through numbers that RuleCodeFromInt does not know, such as 99.
        // ApplyBasicRule has to return the name unchanged for them, without even lowering the
        // extension.
        const auto rule = static_cast<RuleCode>(code);
        EXPECT_EQ(Apply({.name = "", .rule = rule, .input = "A.TXT", .expected = "="}), "A.TXT");
    }
    EXPECT_EQ(RuleCodeFromInt(52), RuleCode::NameList);
    EXPECT_EQ(RuleCodeFromInt(99), std::nullopt);
}

// The literals are split after \xFF because c and d are hexadecimal digits, and the escape would
// otherwise take them in. The name goes to the rule directly and not through In(), since it is not
// valid UTF-8 to convert from.
TEST_P(BasicRulesTest, BytesOutsideTheSchemeSurvive) {
    // 0xFF is no character in either scheme; rules that do not touch it keep it as it was.
    const std::string name =
        "ab\xFF"
        "cd.TXT";
    RenameSettings settings;
    settings.word = "x";
    const Environment environment{scheme(), {}, nullptr};
    const RuleContext context{settings, "/f", environment};
    auto apply = [&](RuleCode rule) {
        return ApplyBasicRule(context, "/f/", name, 3, false, rule, 1);
    };
    EXPECT_EQ(apply(RuleCode::UpperCase),
              "AB\xFF"
              "CD.txt");
    // The stray byte does not separate words: the c after it stays small.
    EXPECT_EQ(apply(RuleCode::CapitaliseWords),
              "Ab\xFF"
              "cd.txt");
    // The letters on both sides are still converted, so the bad byte does not end the conversion.
    EXPECT_EQ(apply(RuleCode::ToFullWidth),
              FromUtf8("ａｂ", scheme()) + "\xFF" + FromUtf8("ｃｄ", scheme()) + ".txt");
    EXPECT_EQ(apply(RuleCode::Prefix),
              "xab\xFF"
              "cd.txt");
}

// Creates each TEST_P above once per scheme, with SchemeName supplying the suffix that tells the
// two apart in the test output.
INSTANTIATE_TEST_SUITE_P(Schemes, BasicRulesTest, velmor::testing::kBothSchemes, SchemeName);

class DateRuleTest : public ::testing::Test {
  protected:
    velmor::testing::TempFolder folder_;
};

TEST_F(DateRuleTest, StampsTheLastWriteTime) {
    // 2009-05-19 08:07:43 in Tokyo; the odd second reads as 42.
    folder_.MakeFile("f.TXT", 1242688063);
    RenameSettings settings;
    // The two strings stand in for the slash and the colon of a date format, which turns yy/mm/dd
    // hh:nn:ss into 09-05-19 08.07.42 in the second check below.
    const Environment environment{Scheme::Utf8, {"-", "."}, nullptr};
    const RuleContext context{settings, folder_.Path(), environment};
    const std::string dir = folder_.Path() + "/";
    auto apply = [&](std::string_view name) {
        return ApplyBasicRule(context, dir, name, 3, false, RuleCode::DateStamp, 1);
    };

    // With the settings untouched, the date goes in front as year, month and day, followed by an
    // underscore.
    EXPECT_EQ(apply("f.TXT"), "20090519_f.txt");
    // context was built before this change and is not rebuilt, yet the next call follows the new
    // values: it refers to settings and holds no copy. settings must therefore live as long as
    // context is in use.
    settings.dateAtEnd = true;
    settings.dateFormat = "_yy/mm/dd hh:nn:ss";
    EXPECT_EQ(apply("f.TXT"), "f_09-05-19 08.07.42.txt");
    // No such file exists, so there is no time to stamp, and the name comes back whole with its
    // upper-case extension.
    EXPECT_EQ(apply("gone.TXT"), "gone.TXT");
}

}  // namespace
}  // namespace velmor::engine
