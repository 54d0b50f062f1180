/*
 * Runs command texts made of macros through the whole new-name pass and compares the resulting
 * cells in both schemes. Commands are joined by | and run from left to right, each on the working
 * name the one before it left, while text set aside by ST waits for a later macro to take it.
 * Numbering depends on the whole list, so those tests use several rows, and the others mostly use
 * one. The date tests also need a real file, since the time stamp comes from disk. The last two
 * tests call LetterSequence and FindPosition directly, without the pass.
 */
#include "engine/Macro.h"

#include <gtest/gtest.h>

#include "CommandPathSupport.h"
#include "support/Schemes.h"
#include "support/TempFolder.h"

namespace velmor::engine {
namespace {

using velmor::testing::CommandPathTest;
using Cells = std::vector<std::string>;

// One command text on a list of one file. An empty result covers both a name that ends up
// unchanged, as with CC(kK) on カ, which converts there and back, and one with nothing left, as
// with DC(TOP,END).
struct Case {
    const char* text;
    const char* name;
    const char* expected;  // "" : the cell stays empty
};

class MacroTest : public CommandPathTest {
  protected:
    void Check(const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " on " + c.name);
            EXPECT_EQ(RunOne(c.text, c.name), c.expected);
        }
    }
    // Replaces the list with plain files directly in the listed folder; their order here is the
    // numbering order.
    Cells RunRows(std::initializer_list<const char*> names, const char* text) {
        rows_.clear();
        for (const char* name : names) {
            AddRow(name);
        }
        return Run(text);
    }
};

TEST_P(MacroTest, SequenceNumbering) {
    EXPECT_EQ(RunRows({"a.jpg", "b.JPG", "c"}, "SC(WSN,1,3,1,photo)"),
              (Cells{"photo 001.jpg", "photo 002.JPG", "photo 003"}));
    EXPECT_EQ(RunRows({"a.jpg", "b.jpg"}, "SC(WSN,1,3,1,)"), (Cells{" 001.jpg", " 002.jpg"}));
    // Without the fifth argument this is no macro and the names stay as they are. The trailing
    // comma in the next check supplies that argument, empty.
    EXPECT_EQ(RunRows({"a.jpg", "b.jpg"}, "SC(N,1,3,1)"), (Cells{"", ""}));
    EXPECT_EQ(RunRows({"a.jpg", "b.jpg"}, "SC(N,1,3,1,)"), (Cells{"001.jpg", "002.jpg"}));
    // Letters count on from the start value, 27 being AA, and still advance by one a row when the
    // increment is 0.
    EXPECT_EQ(RunRows({"a", "b", "c"}, "SC(WSE,27,0,0,x)"), (Cells{"x AA", "x AB", "x AC"}));
    EXPECT_EQ(RunRows({"a", "b", "c"}, "SC(WSe,1,0,0,x)"), (Cells{"x a", "x b", "x c"}));
    EXPECT_EQ(RunRows({"a", "b", "c"}, "sc(n,5,1,2,)"), (Cells{"5", "7", "9"}));
    // Each w takes the next word in turn, and empty number arguments count 1, 2 and so on.
    EXPECT_EQ(RunRows({"a", "b"}, "SC(FwSnw,,,,写真,了)"), (Cells{"a写真 1了", "b写真 2了"}));
    // One digit is asked for, yet 0 is filled to the two characters that -1 takes.
    EXPECT_EQ(RunRows({"a.txt", "b.txt"}, "SC(N,-1,1,1,)"), (Cells{"-1.txt", "00.txt"}));
    // Hexadecimal is accepted with $, x or 0x in front: $10 is the start value 16.
    EXPECT_EQ(RunRows({"a.txt"}, "SC(N,$10,x2,0x1,)"), (Cells{"16.txt"}));

    rows_.clear();
    // A folder's name has no extension part, so the number goes after the whole of my.dir.
    AddRow("my.dir", "", true);
    EXPECT_EQ(Run("SC(FSN,1,3,1,)"), Cells{"my.dir 001"});
}

TEST_P(MacroTest, NonIntegerNumbersAreFormatErrors) {
    const std::string error = "Macro Command Format Error";
    // Blanks around a number and full-width digits count as errors too. One bad macro puts the
    // error in each cell, even with valid replacements before and after it.
    for (const char* text :
         {"SC(N,x,3,1,)", "SC(N,1,３,1,)", "SC(N,1,3,1.5,)", "a>b|SC(N,1, 3 ,1,)|b>c"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(RunRows({"a.txt", "b.txt"}, text), (Cells{error, error}));
    }
}

// Numbers are carried in 64 bits, so they never wrap; a zero fill never grows past the
// longest possible name.
TEST_P(MacroTest, NumbersBeyondThirtyTwoBits) {
    // The third number is 3 × 2147483647 = 6442450941, well past 32 bits.
    EXPECT_EQ(RunRows({"a", "b", "c"}, "SC(N,2147483647,1,2147483647,)"),
              (Cells{"2147483647", "4294967294", "6442450941"}));
    EXPECT_EQ(RunRows({"a", "b"}, "SC(n,-2147483648,1,-2147483648,)"),
              (Cells{"-2147483648", "-4294967296"}));
    EXPECT_EQ(RunRows({"a", "b"}, "SC(E,2147483647,1,1,)"), (Cells{"FXSHRXW", "FXSHRXX"}));
    // The fill stops at 255 characters, 254 zeros and the 1, however many digits are asked for.
    EXPECT_EQ(RunRows({"a.txt"}, "SC(N,1,2147483647,1,)"), Cells{std::string(254, '0') + "1.txt"});
    // Positions out of range are drawn in to the ends: x goes after abc, giving abcx, then one
    // character is deleted from the front, leaving bcx.
    EXPECT_EQ(RunRows({"abc.txt"}, "IN(w,2147483647,x)|DC(-2147483648,1)"), Cells{"bcx.txt"});
}

TEST_P(MacroTest, PerFolderNumbersAndFolderNames) {
    rows_.clear();
    AddRow("top.txt");
    // Ten rows in one subfolder make its numbers two digits wide, while the top folder's stay at
    // one.
    for (int i = 0; i < 10; ++i) {
        AddRow("p" + std::to_string(i) + ".jpg", "/2008/旅行");
    }
    AddRow("second.txt");
    const Cells cells = Run("SC(P,1,1,1,)");
    EXPECT_EQ(cells[0], "1.txt");
    EXPECT_EQ(cells[1], "01.jpg");
    EXPECT_EQ(cells[10], "10.jpg");
    EXPECT_EQ(cells[11], "2.txt");

    // A second P, and a later line, continue the same folder's count.
    const Cells continued = Run("SC(PSP,1,1,1,)|SC(FSP,1,1,1,)");
    // Two P in each of the top folder's two rows use up 1 to 4, so the second line starts at 5.
    // The subfolder's ten rows use 1 to 20 and go on at 21.
    EXPECT_EQ(continued[0], "1 2 5.txt");
    EXPECT_EQ(continued[1], "01 02 21.jpg");

    // D gives the last part of the listed folder, base, and d the row's own subfolder. For a row
    // directly in the listed folder d adds nothing, as the next check shows.
    EXPECT_EQ(Run("SC(DWdWF,1,1,1,_,_)")[1], "base_旅行_p0.jpg");
    EXPECT_EQ(Run("IN(Dd,TOP)")[0], "basetop.txt");
}

TEST_P(MacroTest, Insertion) {
    // The second argument is TOP, END, a count of characters to insert after, or a text to insert
    // behind. Quotes force the text reading: "2" in a2b gives a2xb, where a bare 2 would count
    // characters. A text that is not found leaves the name alone.
    Check({
        {"IN(w,TOP,x)", "abcd.txt", "xabcd.txt"},
        {"IN(w,END,x)", "abcd.txt", "abcdx.txt"},
        {"IN(w,2,x)", "abcd.txt", "abxcd.txt"},
        {"IN(w,0,x)", "abcd.txt", "xabcd.txt"},
        {"IN(w,99,x)", "abcd.txt", "abcdx.txt"},
        {"IN(w,b,x)", "abcd.txt", "abxcd.txt"},
        {"IN(w,bc,x)", "abcd.txt", "abcxd.txt"},
        {"IN(w,\"2\",x)", "a2b.txt", "a2xb.txt"},
        {"IN(w,\"TOP\",x)", "aTOPb.txt", "aTOPxb.txt"},
        {"IN(w,z,x)", "abcd.txt", ""},
        {"IN(w, ,文字列)", "a b.txt", "a 文字列b.txt"},
        {"IN(w,1,x)", "あい.txt", "あxい.txt"},
        {"IN(w,い,x)", "あいう.txt", "あいxう.txt"},
        {"IN(SwS,END,x)", "a.txt", "a x .txt"},
        {"IN(Ee,TOP)", "a.txt", "Aaa.txt"},
    });
    // IN has no digits argument; the width follows the row count, so twelve rows give 01 to 12.
    EXPECT_EQ(
        RunRows({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}, "IN(N,TOP,)")[11],
        "12l");
    EXPECT_EQ(
        RunRows({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}, "IN(N,TOP,)")[0],
        "01a");
}

TEST_P(MacroTest, StoreMovesPartsThroughTheStash) {
    // ST cuts a range out of the name; R as third argument leaves it in place as well, and R as
    // fourth keeps the range and cuts the rest. Stashed text can be taken once: ST(2,2,,) on abcd
    // leaves ad and stashes bc, and FTTF then gives ad, bc a single time, and ad again.
    Check({
        {"ST(1,3,,)", "abcdef.txt", "def.txt"},
        {"ST(1,3,,)|SC(WT,1,3,1,x)", "abcdef.txt", "xabc.txt"},
        {"ST(1,3,R,)|IN(T,END)", "abcdef.txt", "abcdefabc.txt"},
        {"ST(1,3,,R)", "abcdef.txt", "abc.txt"},
        {"ST(1,3,,R)|IN(t,TOP)", "abcdef.txt", "defabc.txt"},
        {"ST(TOP,z,,)|IN(TW,TOP,y)", "abc.txt", "yabc.txt"},
        {"ST(TOP,z,,R)|IN(TW,TOP,y)", "abc.txt", "yabc.txt"},
        {"ST(TOP,END,,)", "abc.txt", ""},
        {"ST(1,1,,)|ST(1,1,,)|IN(TTT,END)", "abc.txt", "cab.txt"},
        {"ST(2,2,,)|SC(FTTF,,,,)", "abcd.txt", "adbcad.txt"},
    });
}

TEST_P(MacroTest, Deletion) {
    // A number first is the starting character, counted from 1: DC(2,3) on abcdef removes bcd.
    // Before END it is a count from the back instead, so DC(2,END) removes ef. A count of 0 still
    // removes one character. A search text is deleted too, the first match normally but the last
    // one before END.
    Check({
        {"DC(TOP,3)", "abcdef.txt", "def.txt"},
        {"DC(2,END)", "abcdef.txt", "abcd.txt"},
        {"DC(2,3)", "abcdef.txt", "aef.txt"},
        {"DC(2,0)", "abcdef.txt", "acdef.txt"},
        {"DC(TOP,_)", "ab_cd_ef.txt", "cd_ef.txt"},
        {"DC(_,END)", "ab_cd_ef.txt", "ab_cd.txt"},
        {"DC(_,2)", "ab_cd_ef.txt", "abd_ef.txt"},
        {"DC(TOP,END)", "abc.txt", ""},
        {"DC(TOP,1)", "あいう.txt", "いう.txt"},
        {"DC(1,END)", "あいう.txt", "あい.txt"},
        {"DC(z,2)", "abcdef.txt", "cdef.txt"},
        {"DC(TOP,z)", "abcdef.txt", ""},
        {"DC(\"TOP\",2)", "abcdef.txt", "cdef.txt"},
        {"DC(\"3\",END)", "a3b3c.txt", "a3b.txt"},
        {"DC(9,2)", "abc.txt", ""},
    });
}

TEST_P(MacroTest, ExchangeAndExtensions) {
    // EX changes the first match only, and never the extension. ET letters run in order on the
    // last extension: for a.tar.gz, D drops gz and B then turns tar into TAR.
    Check({
        {"EX(a,b)", "banana.txt", "bbnana.txt"},
        {"EX(,b)", "banana.txt", ""},
        {"EX(banana,)", "banana.txt", ""},
        {"EX(txt,doc)", "txt.txt", "doc.txt"},
        {"ET(A,bak)", "a.txt", "a.txt.bak"},
        {"ET(C,doc)", "a.txt", "a.doc"},
        {"ET(c,.doc)", "a.txt", "a.doc"},
        {"ET(D)", "a.txt", "a"},
        {"ET(B)", "a.txt", "a.TXT"},
        {"ET(S)", "a.TXT", "a.txt"},
        {"ET(D)", "a.tar.gz", "a.tar"},
        {"ET(DB)", "a.tar.gz", "a.TAR"},
        {"ET(C)", "a.txt", "a."},
        {"ET(A)", "a", "a."},
    });
    rows_.clear();
    AddRow("my.dir", "", true);
    // With no extension to change on a folder, the new one is appended.
    EXPECT_EQ(Run("ET(C,x)"), Cells{"my.dir.x"});
}

TEST_P(MacroTest, CharacterConversion) {
    // A half-width kana and its voicing mark are two characters that become one, so ｶﾞ turns into
    // ガ and the name gets shorter. The pair ｳﾞ stays half-width, although the small ｧ after it is
    // converted.
    Check({
        {"CC(K)", "ｶﾞｲﾄﾞ.txt", "ガイド.txt"},
        {"CC(k)", "ガイド.txt", "ｶﾞｲﾄﾞ.txt"},
        {"CC(H)", "ﾊﾟｰﾃｨ.txt", "ぱｰてぃ.txt"},
        {"CC(h)", "ぱーてぃ.txt", "ﾊﾟーﾃｨ.txt"},
        {"CC(C)", "ひらがな.txt", "ヒラガナ.txt"},
        {"CC(c)", "ヒラガナ.txt", "ひらがな.txt"},
        {"CC(K)", "ｳﾞｧ.txt", "ｳﾞァ.txt"},
        {"CC(A)", "a1.txt", "ａ１.txt"},
        {"CC(a)", "ａ１.txt", "a1.txt"},
        {"CC(R)", "a1.txt", "ａ1.txt"},
        {"CC(r)", "ａ１.txt", "a１.txt"},
        {"CC(N)", "a1.txt", "a１.txt"},
        {"CC(n)", "ａ１.txt", "ａ1.txt"},
        {"CC(S)", "a b.txt", "a　b.txt"},
        {"CC(s)", "a　b.txt", "a b.txt"},
        {"CC(ACBD)", "aひ.txt", "ａヒ.txt"},
        {"CC(kK)", "カ.txt", ""},
    });
}

TEST_P(MacroTest, SpecialCaseAndBlanks) {
    // The letters run in order: in SP(SE), S first lowers HELLO WORLD and E then capitalises each
    // word; the other way round S would undo E. T looks at the first character alone, so あbc
    // stays.
    Check({
        {"SP(E)", "abc_d.txt", "Abc_d.txt"},
        {"SP(E)", "_abc.txt", "_Abc.txt"},
        {"SP(e)", "hello world-foo.txt", "Hello World-Foo.txt"},
        {"SP(R)", " a .txt", "a.txt"},
        {"SP(B)", "abｃ.txt", "ABＣ.txt"},
        {"SP(S)", "ABＣ.TXT", "abｃ.TXT"},
        {"SP(T)", "abc.txt", "Abc.txt"},
        {"SP(T)", "あbc.txt", ""},
        {"SP(SE)", "HELLO WORLD.txt", "Hello World.txt"},
    });
}

TEST_P(MacroTest, NotQuiteMacros) {
    // Texts that do not have a macro's exact shape change nothing and raise no error. With >x
    // behind it, the macro text becomes the search text of a replacement.
    Check({
        {"SC(N,1,3,1,) ", "a.txt", ""},  // a blank after ")" makes it no macro
        {"SC(N,1,3,1,)>x", "SC(N,1,3,1,).txt", "x.txt"},
        {"XX(a)", "a.txt", ""},
        {"END(a)", "a.txt", ""},
        {"SC()", "a.txt", ""},
    });
}

INSTANTIATE_TEST_SUITE_P(Schemes, MacroTest, velmor::testing::kBothSchemes,
                         velmor::testing::SchemeName);

class DateMacroTest : public CommandPathTest {
  protected:
    // DT reads the time of the file on disk, so each test gets a real folder to put one in.
    velmor::testing::TempFolder folder_;
};

TEST_P(DateMacroTest, StampsTheFileOnDiskNotTheWorkingName) {
    folder_.MakeFile("sub/a.txt", 1242688063);  // 2009-05-19 08:07:43 in Tokyo
    AddRow("a.txt", "/sub");
    // This file is never created, so DT has no time to use and its cell stays empty.
    AddRow("gone.txt", "/sub");
    EXPECT_EQ(Run("DT(T,yymmdd_)", folder_.Path()), (Cells{"090519_a.txt", ""}));
    // EX has already made the working name b, but DT still looks up a.txt on disk.
    EXPECT_EQ(Run("EX(a,b)|DT(B,_yyyy)", folder_.Path()), (Cells{"b_2009.txt", ""}));
    EXPECT_EQ(Run("DT(t,yymmdd_)", folder_.Path()), (Cells{"", ""}));
    // The pattern's ":" reaches the next replacement line, which turns it into its target.
    EXPECT_EQ(Run("DT(T,hh:nn_)|z>y", folder_.Path())[0], "08y07_a.txt");
    // Characters forbidden in names are replaced only after the last command, here by a full-width
    // colon.
    EXPECT_EQ(Run("DT(T,hh:nn_)", folder_.Path())[0], "08：07_a.txt");
}

INSTANTIATE_TEST_SUITE_P(Schemes, DateMacroTest, velmor::testing::kBothSchemes,
                         velmor::testing::SchemeName);

TEST(LetterSequenceTest, BijectiveBaseTwentySix) {
    // The digits run from A = 1 to Z = 26 with no zero, so 702 = 26 × 26 + 26 is ZZ and 703 is
    // AAA; 0 and negative numbers have no letters.
    const struct {
        std::int64_t n;
        const char* letters;
    } cases[] = {{1, "A"},    {26, "Z"},    {27, "AA"}, {52, "AZ"}, {53, "BA"},
                 {702, "ZZ"}, {703, "AAA"}, {0, ""},    {-5, ""},   {INT64_MAX, "CRPXNLSKVLJFHG"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(LetterSequence(c.n), c.letters);
    }
}

TEST(FindPositionTest, CountsCharactersAndSearchesOnBoundaries) {
    const std::string s =
        "a\xE3\x81\x82"
        "bc";  // a あ b c
    // Results are byte positions from 1, though counting is by characters: あ takes bytes 2 to 4,
    // so the third character is at 5. Mode 3 counts from the front and mode 4 from the back, where
    // 0 means just past the end.
    EXPECT_EQ(FindPosition(s, {}, 3, 2, Scheme::Utf8), 2);
    EXPECT_EQ(FindPosition(s, {}, 3, 3, Scheme::Utf8), 5);
    EXPECT_EQ(FindPosition(s, {}, 3, 6, Scheme::Utf8), 8);  // past the end, a byte a character
    EXPECT_EQ(FindPosition(s, {}, 3, -4, Scheme::Utf8), 1);
    EXPECT_EQ(FindPosition(s, {}, 4, 1, Scheme::Utf8), 6);
    EXPECT_EQ(FindPosition(s, {}, 4, 3, Scheme::Utf8), 2);
    EXPECT_EQ(FindPosition(s, {}, 4, 0, Scheme::Utf8), 7);
    EXPECT_EQ(FindPosition(s, "\"b\"", 1, 0, Scheme::Utf8), 5);
    // 0x81 occurs only inside あ, not at the start of a character, so it is not found.
    EXPECT_EQ(FindPosition(s, "\x81", 1, 0, Scheme::Utf8), -1);
    // Mode 2 gives the last match, where mode 1 searches from the front.
    EXPECT_EQ(FindPosition("abab", "ab", 2, 0, Scheme::Utf8), 3);
}

}  // namespace
}  // namespace velmor::engine
