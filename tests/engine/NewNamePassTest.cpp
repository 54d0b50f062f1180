/*
 * Runs UpdateNewNames over hand-built rows and compares the new-name cells it leaves behind. A
 * test fills the fixture's settings and hands its rows to Run, which updates them in place and
 * returns the cells as plain strings. Settings and rows stay as they are between two runs in one
 * test, so a second run also shows what happens to cells filled by the first. GoogleTest builds a
 * new fixture for each test, so nothing carries over from one test to another.
 */
#include "engine/NewNamePass.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/Schemes.h"

namespace velmor::engine {
namespace {

FileEntry Row(std::string name, bool selected = true, std::string relativePath = "",
              std::string attributes = "-----") {
    FileEntry row;
    row.name = std::move(name);
    row.selected = selected;
    row.relativePath = std::move(relativePath);
    row.attributes = std::move(attributes);
    return row;
}

// Unselected rows are included, so a test can also see that a cell was left alone.
std::vector<std::string> Cells(const std::vector<FileEntry>& rows) {
    std::vector<std::string> cells;
    for (const auto& row : rows) {
        cells.push_back(row.newName.Str());
    }
    return cells;
}

class NewNamePassTest : public ::testing::Test {
  protected:
    std::vector<std::string> Run(std::vector<FileEntry>& rows,
                                 std::string_view listed = "/data/base") {
        UpdateNewNames(rows, settings_, listed, environment_);
        return Cells(rows);
    }

    RenameSettings settings_;
    Environment environment_;
};

// The width is the largest of the digits setting and the lengths of the numbers at both ends of
// the run. From 8 in three steps the last number is 10, so one digit becomes two and 8 is written
// 08. A minus sign takes one place: -5 in three places is -05, and a run from -1 to 1 needs two
// places, giving 00 and 01.
TEST_F(NewNamePassTest, NumberWidthGrowsWithTheLastNumber) {
    struct Case {
        const char* name;
        std::int32_t start;
        std::int32_t increment;
        int digits;
        int rows;
        std::vector<std::string> expected;
    } cases[] = {
        {"8 to 10 with one digit", 8, 1, 1, 3, {"08.txt", "09.txt", "10.txt"}},
        {"minus sign counts", -5, 1, 3, 2, {"-05.txt", "-04.txt"}},
        {"crossing zero", -1, 1, 1, 3, {"-1.txt", "00.txt", "01.txt"}},
        {"increment zero", 7, 0, 2, 3, {"07.txt", "07.txt", "07.txt"}},
        {"downwards", 10, -5, 1, 3, {"10.txt", "05.txt", "00.txt"}},
        {"past 32 bits", INT32_MAX, 1, 1, 2, {"2147483647.txt", "2147483648.txt"}},
    };
    settings_.sequenceLayout = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings_.start = c.start;
        // INT32_MAX plus 1 must come out as 2147483648, so the running number has to be counted in
        // more than 32 bits.
        settings_.increment = c.increment;
        settings_.digits = c.digits;
        std::vector<FileEntry> rows;
        for (int i = 0; i < c.rows; ++i) {
            rows.push_back(Row("f" + std::to_string(i) + ".txt"));
        }
        EXPECT_EQ(Run(rows), c.expected);
    }
}

TEST_F(NewNamePassTest, TwelvePhotosGetTwoDigits) {
    settings_.word = "photo";
    settings_.digits = 1;
    std::vector<FileEntry> rows;
    // Twelve rows end at number 12, which widens the one-digit setting to two places.
    for (int i = 0; i < 12; ++i) {
        rows.push_back(Row("IMG_" + std::to_string(i) + ".JPG"));
    }
    const auto cells = Run(rows);
    EXPECT_EQ(cells.front(), "photo01.jpg");
    EXPECT_EQ(cells.back(), "photo12.jpg");
}

TEST_F(NewNamePassTest, OnlySelectedRowsAreNumberedAndWritten) {
    std::vector<FileEntry> rows = {Row("a.txt"), Row("b.txt", false), Row("c.txt")};
    // The unselected row keeps its cell and uses up no number, so c.txt gets 002 and not 003.
    rows[1].newName = "kept";
    settings_.word = "x";
    EXPECT_EQ(Run(rows), (std::vector<std::string>{"x001.txt", "kept", "x002.txt"}));
}

TEST_F(NewNamePassTest, UnchangedAndEmptyNamesLeaveTheCellEmpty) {
    std::vector<FileEntry> rows = {Row("a.txt"), Row(".profile"), Row("b.TXT")};
    // A cell left from earlier must be overwritten. Without its extension .profile would have no
    // name at all, so its cell is left empty.
    rows[0].newName = "stale";
    settings_.ruleCode = RuleCode::DeleteExtension;
    EXPECT_EQ(Run(rows), (std::vector<std::string>{"a", "", "b"}));

    // The first cell held "a" from the run above. The name a.txt already has a lower-case
    // extension, so the cell is emptied and does not keep the old result.
    settings_.ruleCode = RuleCode::LowerCaseExtension;
    EXPECT_EQ(Run(rows), (std::vector<std::string>{"", "", "b.txt"}));
}

TEST_F(NewNamePassTest, NothingToDoChangesNoCell) {
    std::vector<FileEntry> none;
    // With no rows there is no last number to measure, and the run must still return normally.
    Run(none);
    std::vector<FileEntry> unselected = {Row("a.txt", false)};
    unselected[0].newName = "old";
    EXPECT_EQ(Run(unselected), std::vector<std::string>{"old"});
}

TEST_F(NewNamePassTest, ClearedSameClearedEmptiesEveryCell) {
    std::vector<FileEntry> rows = {Row("a.txt"), Row("b.txt")};
    rows[0].newName = "stale";
    // Both cells are expected empty, the one with a stale name as well as the one that had none.
    settings_.sameCleared = false;
    EXPECT_EQ(Run(rows), (std::vector<std::string>{"", ""}));
}

TEST_F(NewNamePassTest, ForbiddenCharactersBecomeFullWidth) {
    settings_.ruleCode = RuleCode::Prefix;
    // The colon and the bar cannot stay in a name here, so their full-width forms replace them in
    // the result.
    settings_.word = "a:b|";
    std::vector<FileEntry> rows = {Row("c.txt")};
    EXPECT_EQ(Run(rows), std::vector<std::string>{"a：b｜c.txt"});
}

TEST_F(NewNamePassTest, FolderNamesComeFromTheRowsFolders) {
    settings_.sequenceLayout = 5;
    settings_.word = "-";
    settings_.digits = 1;
    // A row without a relative path takes the last part of the listed folder, "base"; "/2008/may"
    // gives "may". The folder row gets no extension, hence "base-4".
    std::vector<FileEntry> rows = {Row("a.txt"), Row("b.txt", true, "/2008"),
                                   Row("c.txt", true, "/2008/may"), Row("dir", true, "", "D----")};
    EXPECT_EQ(Run(rows),
              (std::vector<std::string>{"base-1.txt", "2008-2.txt", "may-3.txt", "base-4"}));

    // In this layout the rows below /2008 use the listed folder too. The root has no last part, so
    // just the word and the number remain.
    settings_.sequenceLayout = 4;
    EXPECT_EQ(Run(rows, "/"), (std::vector<std::string>{"-1.txt", "-2.txt", "-3.txt", "-4"}));
}

}  // namespace
}  // namespace velmor::engine
