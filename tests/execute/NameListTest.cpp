/*
 * Checks how a text of old and new names is read and matched to rows, and how names are compared
 * without regard to case. ParseNameList turns lines into pairs; ApplyNameList writes their new
 * names into the rows, while CheckNameList only reports which pairs find a row. Both match names
 * in any case, and the last test covers the keys of AppendCaseKey, which are equal for such names.
 */
#include "execute/NameList.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Codec.h"
#include "execute/CaseKey.h"

namespace velmor::execute {
namespace {

TEST(NameListTest, ReadsPairsAndGivesTheFirstMatchingRowItsNewName) {
    const std::vector<NamePair> pairs = ParseNameList(
        "// a comment\r\n"
        "holiday.jpg\t2009_holiday.jpg\r\n"
        " \t \r\n"
        "a.txt\tb.txt\tc\n"
        "no tab here\n"
        "same.txt\tsame.txt\n"
        "gone.txt\t\n"
        "A.TXT\tlater.txt\n");
    // The comment and the blank line give no pair, even though the blank one contains a tab. A
    // line is split at its first tab, so further tabs belong to the new name.
    ASSERT_EQ(pairs.size(), 6u);
    EXPECT_EQ(pairs[1].oldName, "a.txt");
    EXPECT_EQ(pairs[1].newName, "b.txt\tc");
    EXPECT_EQ(pairs[2].oldName, "");

    std::vector<FileEntry> rows(5);
    rows[0].name = "HOLIDAY.JPG";
    rows[1].name = "a.txt";
    rows[1].relativePath = "/one";
    rows[2].name = "a.txt";
    rows[2].relativePath = "/two";
    rows[3].name = "same.txt";
    rows[4].name = "gone.txt";
    rows[4].newName = "stale";

    // Counts pairs, not rows: a.txt and A.TXT both reach rows[1], so five pairs change four rows.
    // The line without a tab has an empty old name and finds none.
    EXPECT_EQ(ApplyNameList(rows, pairs, engine::Scheme::Utf8), 5u);

    EXPECT_EQ(rows[0].newName, "2009_holiday.jpg");
    EXPECT_EQ(rows[1].newName, "later.txt");  // the later line wins
    EXPECT_EQ(rows[2].newName, "");           // only the first row of that name
    EXPECT_EQ(rows[3].newName, "same.txt");
    // An empty new name is applied too and replaces "stale".
    EXPECT_EQ(rows[4].newName, "");
    for (const FileEntry& row : rows) {
        EXPECT_TRUE(row.selected);
    }
}

TEST(NameListTest, ACheckCountsThePairsThatFindARowAndKeepsTheOthers) {
    std::vector<FileEntry> rows(2);
    rows[0].name = "HOLIDAY.JPG";
    rows[1].name = "a.txt";
    const NameIndex index(rows, engine::Scheme::Utf8);
    const NameListCheck check =
        CheckNameList(index, ParseNameList("holiday.jpg\tx\nmissing.txt\ty\nno tab\nA.TXT\tz\n"));
    EXPECT_EQ(check.matched, 2u);
    ASSERT_EQ(check.unmatched.size(), 2u);
    EXPECT_EQ(check.unmatched[0].oldName, "missing.txt");
    EXPECT_EQ(check.unmatched[1].oldName, "");
    // A line without a tab is kept whole as the new name, so its text can still be shown.
    EXPECT_EQ(check.unmatched[1].newName, "no tab");
    for (const FileEntry& row : rows) {
        EXPECT_EQ(row.newName, "");  // checking changes nothing
    }
}

TEST(CaseKeyTest, NamesMeetExactlyWhenTheyDifferOnlyInCase) {
    struct Case {
        const char* name;
        const char* a;
        const char* b;
        bool same;
    };
    const std::vector<Case> cases = {
        {"ASCII", "ReadMe.TXT", "readme.txt", true},
        {"accented", "ÉTÉ.txt", "été.txt", true},
        {"Greek", "ΣΟΦΙΑ", "σοφια", true},
        {"full-width letters", "ＡＢＣ", "ａｂｃ", true},
        {"sharp s is one character", "straße", "STRASSE", false},
        {"kana has no case", "カ", "か", false},
        {"different names", "a.txt", "b.txt", false},
    };
    for (const Case& c : cases) {
        for (const engine::Scheme scheme : {engine::Scheme::Utf8, engine::Scheme::Cp932}) {
            SCOPED_TRACE(std::string(c.name) +
                         (scheme == engine::Scheme::Utf8 ? " UTF-8" : " CP932"));
            // Keys are appended, so each comparison needs fresh strings.
            std::string a;
            std::string b;
            try {
                AppendCaseKey(engine::FromUtf8(c.a, scheme), scheme, a);
                AppendCaseKey(engine::FromUtf8(c.b, scheme), scheme, b);
            } catch (const std::invalid_argument&) {
                // CP932 has no é or ß, for instance.
                continue;  // not a text of this scheme
            }
            EXPECT_EQ(a == b, c.same);
        }
    }
    // A byte that is no character never meets a character made of valid bytes.
    std::string stray;
    std::string valid;
    // These three bytes follow the UTF-8 pattern for U+DC00, a surrogate, and 0x80 is a
    // continuation byte on its own. Neither is well-formed UTF-8, yet their keys must differ, or
    // two different names would count as one.
    AppendCaseKey("\xed\xb0\x80", engine::Scheme::Utf8, stray);
    AppendCaseKey("\x80", engine::Scheme::Utf8, valid);
    EXPECT_NE(stray, valid);
}

}  // namespace
}  // namespace velmor::execute
