/*
 * Checks how the text of a fixed list becomes entries, what the built-in default list holds, and
 * how the list file is created and read back. Test texts are written as UTF-8, turned into the
 * scheme under test before parsing, and the results are turned back and compared as one-line
 * outlines. The parameterised tests run once for each scheme of the suite, while the Shift-JIS and
 * file tests name their scheme themselves. The file test depends on its order of steps, as each
 * one builds on the folder the step before it left.
 */
#include "execute/FixedList.h"

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Codec.h"
#include "platform/DataFiles.h"
#include "support/Schemes.h"
#include "support/TempFolder.h"

namespace velmor::execute {
namespace {

using engine::Scheme;

class FixedListTest : public ::testing::TestWithParam<Scheme> {
  protected:
    std::string In(std::string_view utf8) const { return engine::FromUtf8(utf8, GetParam()); }
    std::string Shown(std::string_view bytes) const {
        return engine::ToDisplayUtf8(bytes, GetParam());
    }

    /// The entries as one line of UTF-8: "-" a separator, "I:" and the value an item,
    /// "S:title{...}" a submenu.
    std::string Outline(const std::vector<FixedListEntry>& entries) const {
        // Each level starts with its own empty text, so a nested list gets its commas inside the
        // braces, as in "S:t{-,I:a},I:b". For an item only the value is shown, so a wrong label
        // would not be noticed here and has to be checked separately.
        std::string outline;
        for (const FixedListEntry& entry : entries) {
            if (!outline.empty()) {
                // Testing the text instead of an index works because each kind adds at least one
                // character: even an item with an empty value leaves "I:".
                outline += ",";
            }
            switch (entry.kind) {
                case FixedListEntry::Kind::Separator:
                    outline += "-";
                    break;
                case FixedListEntry::Kind::Item:
                    outline += "I:" + Shown(entry.value);
                    break;
                case FixedListEntry::Kind::Submenu:
                    outline += "S:" + Shown(entry.label) + "{" + Outline(entry.entries) + "}";
                    break;
            }
        }
        return outline;
    }

    /// The submenu titled title (UTF-8) at the top of list.
    const FixedListEntry* Submenu(const FixedList& list, std::string_view title) const {
        for (const FixedListEntry& entry : list.entries) {
            // Labels are kept in the bytes of the scheme, so the title is converted before it is
            // compared.
            if (entry.kind == FixedListEntry::Kind::Submenu && entry.label == In(title)) {
                return &entry;
            }
        }
        // This marks the test as failed without stopping it, which is why callers test the pointer
        // before using it. A pointer that is found points into list and lives no longer than that.
        ADD_FAILURE() << "no submenu " << title;
        return nullptr;
    }
};

TEST_P(FixedListTest, ReadsEntriesSubmenusAndValues) {
    struct Case {
        const char* name;
        const char* text;
        const char* outline;
    };
    // Counts are of lines, not of parsed entries. In the "+4;t" case the four lines are "-",
    // "+2;u", the empty one and "z", so "+2;u" opens no second level and "after" is back at the
    // top. When the text ends before the count is reached, the submenu keeps what it has and no
    // error is set.
    const std::vector<Case> cases = {
        {"no marker line, no entries", "a\r\n-\r\nb\r\n", ""},
        {"lines up to the marker are skipped, an empty line ends the list",
         "// note\r\n[固定リスト]\r\na\r\n-\r\n\r\nb\r\n", "I:a,-"},
        {"only a line that is exactly the marker counts", " [固定リスト]\r\na\r\n", ""},
        {"CR alone and LF alone end lines too", "[固定リスト]\ra\nb\r\nc", "I:a,I:b,I:c"},
        {"a count of 3 followed by two lines", "[固定リスト]\r\n+3;括弧\r\n[]\r\n()\r\n",
         "S:括弧{I:[],I:()}"},
        {"in a submenu \"+\" is an item and an empty line an empty item",
         "[固定リスト]\r\n+4;t\r\n-\r\n+2;u\r\n\r\nz\r\nafter\r\n", "S:t{-,I:+2;u,I:,I:z},I:after"},
        {"a count of 0 makes an empty submenu", "[固定リスト]\r\n+0;空\r\nx\r\n", "S:空{},I:x"},
        {"the title is all after the first ';'", "[固定リスト]\r\n+1;a;b\r\nx\r\n", "S:a;b{I:x}"},
        {"the value is after the first full-width colon",
         "[固定リスト]\r\n括弧消去1\t：[>(>{>|]>)>}>\r\nA：B：C\r\n", "I:[>(>{>|]>)>}>,I:B：C"},
        {"a line without a colon is its own value, a leading space kept",
         "[固定リスト]\r\n .>.\r\nEX(置換前,置換後)\r\n", "I: .>.,I:EX(置換前,置換後)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FixedList list = ParseFixedList(In(c.text), GetParam());
        EXPECT_EQ(Outline(list.entries), c.outline);
        EXPECT_FALSE(list.error.has_value());
    }
}

TEST_P(FixedListTest, TheTabPartGoesToTheRightColumn) {
    const FixedList list =
        ParseFixedList(In("[固定リスト]\r\n基本\t\t：DC(開始,桁)\r\nplain\r\n"), GetParam());
    ASSERT_EQ(list.entries.size(), 2u);
    // The label keeps the line whole, while left ends before the first tab and right starts after
    // the last tab of the run. The colon stays in right, since only the value drops it.
    EXPECT_EQ(list.entries[0].label, In("基本\t\t：DC(開始,桁)"));
    EXPECT_EQ(list.entries[0].left, In("基本"));
    EXPECT_EQ(list.entries[0].right, In("：DC(開始,桁)"));
    EXPECT_EQ(list.entries[1].left, "plain");
    EXPECT_EQ(list.entries[1].right, "");
}

TEST_P(FixedListTest, ACountThatIsNoNumberStopsTheReadingAndNamesTheLine) {
    // These are letters, no digits, no ";", a negative number and a number too large for 64 bits.
    for (const char* count : {"+x;t", "+;t", "+3", "+-1;t", "+99999999999999999999999;t"}) {
        SCOPED_TRACE(count);
        const FixedList list = ParseFixedList(
            In(std::string("// head\r\n[固定リスト]\r\na\r\n-\r\n") + count + "\r\nb\r\n"),
            GetParam());
        // Entries read before the bad line are kept, and "b" after it is not read.
        EXPECT_EQ(Outline(list.entries), "I:a,-");
        ASSERT_TRUE(list.error.has_value());
        // Lines are counted from 1 over the whole text, skipped ones included: head is 1, the
        // marker 2, "a" 3, "-" 4 and the count 5.
        EXPECT_EQ(list.error->line, 5u);
        EXPECT_EQ(list.error->text, count);
    }
}

TEST_P(FixedListTest, TheDefaultListIsWrittenLineByLineAndReadsBack) {
    const std::string text = DefaultFixedListText(GetParam());
    std::size_t lines = 0;
    // A byte search for the line feed is enough in both schemes, because no second byte of a
    // Shift-JIS character has that value.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        ++lines;
        EXPECT_EQ(text[at - 1], '\r') << "line " << lines;
    }
    EXPECT_EQ(lines, 108u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // The byte count holds for this scheme alone, as Japanese characters take a different number
    // of bytes in UTF-8.
    if (GetParam() == Scheme::Cp932) {
        EXPECT_EQ(text.size(), 2935u);
    }
    // The text before the marker is for people and is skipped on reading; this checks where it
    // meets the first submenu.
    EXPECT_NE(text.find(In("---\r\n\r\n[固定リスト]\r\n+9;連続置換\r\n .>.\r\n")),
              std::string::npos);

    const FixedList list = ParseFixedList(text, GetParam());
    EXPECT_FALSE(list.error.has_value());
    ASSERT_FALSE(list.entries.empty());
    // The nine entries between the braces, separators included, match the count in "+9".
    EXPECT_EQ(Outline({list.entries.front()}),
              "S:連続置換{I: .>.,-,I:[>(>{>|]>)>}>,I:「>『>【>（>|」>』>】>）>,-,"
              "I:（>(|）>),I:「>[|」>],I:(>（|)>）,I:[>「|]>」}");
    if (const FixedListEntry* letters = Submenu(list, "英字連番")) {
        EXPECT_EQ(Outline(letters->entries),
                  "I:SC(WSE,1,0,0,文字列),I:SC(WSE,27,0,0,文字列),I:SC(WSE,703,0,0,文字列),-,"
                  "I:SC(WSe,1,0,0,文字列),I:SC(WSe,27,0,0,文字列),I:SC(WSe,703,0,0,文字列)");
    }
    if (const FixedListEntry* replace = Submenu(list, "置換(EX)")) {
        EXPECT_EQ(Outline(replace->entries), "I:EX(置換前,置換後)");
    }
    // The braces build a vector from an iterator range here, giving the last three entries.
    EXPECT_EQ(Outline({list.entries.end() - 3, list.entries.end()}), "-,I:Velmor,I:ヴェルモ");
}

// In Shift-JIS the bytes of "：" (81 46) can follow the lead byte of "メ" (83 81): that is no
// colon.
TEST(FixedListCp932Test, AColonIsFoundOnlyAtACharacterStart) {
    // "メF" is 83 81 46, so a plain byte search would find 81 46 from the second byte on and leave
    // an empty value. Stepping by character finds no colon there, and the whole line is the value.
    const FixedList list = ParseFixedList(
        engine::FromUtf8("[固定リスト]\r\nメF\r\nメ：F\r\n", Scheme::Cp932), Scheme::Cp932);
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0].value, engine::FromUtf8("メF", Scheme::Cp932));
    EXPECT_EQ(list.entries[1].value, "F");
}

TEST(FixedListFileTest, CreatesTheDefaultFileOnceAndReadsIt) {
    testing::TempFolder home;
    const std::string folder = home.Path() + "/data/Velmor";
    // A start value other than 0 shows that the call itself sets error to 0 when there is no file.
    int error = -1;
    EXPECT_FALSE(ReadFixedList(folder, Scheme::Utf8, error).has_value());
    EXPECT_EQ(error, 0);

    // Neither data nor Velmor has been made by the test, so creating the list has to make the
    // folders too.
    ASSERT_EQ(CreateFixedList(folder, Scheme::Utf8), 0);
    std::string written;
    ASSERT_EQ(platform::ReadWholeFile(folder + "/StaticList.txt", written), 0);
    EXPECT_EQ(written, DefaultFixedListText(Scheme::Utf8));
    const std::optional<FixedList> list = ReadFixedList(folder, Scheme::Utf8, error);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->entries.size(), ParseFixedList(written, Scheme::Utf8).entries.size());

    // A list the user changed is never replaced.
    home.MakeFile("data/Velmor/StaticList.txt", 0, "[固定リスト]\r\nmine\r\n");
    EXPECT_EQ(CreateFixedList(folder, Scheme::Utf8), EEXIST);
    ASSERT_EQ(platform::ReadWholeFile(folder + "/StaticList.txt", written), 0);
    EXPECT_EQ(written, "[固定リスト]\r\nmine\r\n");

    EXPECT_EQ(CreateFixedList("", Scheme::Utf8), EINVAL);
    // A file where the data folder belongs holds no list; reading it is no error.
    const std::string notAFolder = home.MakeFile("file");
    EXPECT_FALSE(ReadFixedList(notAFolder, Scheme::Utf8, error).has_value());
    EXPECT_EQ(error, 0);
    EXPECT_EQ(CreateFixedList(notAFolder, Scheme::Utf8), ENOTDIR);
    // A list that cannot be read is.
    home.MakeFolder("other/StaticList.txt");
    EXPECT_FALSE(ReadFixedList(home.Path() + "/other", Scheme::Utf8, error).has_value());
    EXPECT_EQ(error, EISDIR);
}

INSTANTIATE_TEST_SUITE_P(Schemes, FixedListTest, testing::kBothSchemes, testing::SchemeName);

}  // namespace
}  // namespace velmor::execute
