/*
 * Checks how selected rows are moved, dropped and copied as text. Rows turns a short layout string
 * into entries and Layout turns entries back into such a string, so a case is a pair of readable
 * strings with the operation run in between. Every row also carries a second column derived from
 * its name, which Layout compares to catch an operation that moves names without the rest of the
 * row.
 */
#include "listing/RowOperations.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmor::listing {
namespace {

// Rows written as "a b* c": a name per row, "*" marks a selected one.
std::vector<FileEntry> Rows(const std::string& layout) {
    std::vector<FileEntry> rows;
    std::size_t start = 0;
    while (start < layout.size()) {
        std::size_t end = layout.find(' ', start);
        if (end == std::string::npos) {
            end = layout.size();
        }
        FileEntry row;
        row.name = layout.substr(start, end - start);
        if (!row.name.empty() && row.name.back() == '*') {
            row.name.pop_back();
            row.selected = true;
        }
        // A column other than the name, to show rows move whole.
        row.newName = "new-" + row.name;
        rows.push_back(row);
        // Steps over the space. After the last name this lies beyond the end of the string, which
        // ends the loop.
        start = end + 1;
    }
    return rows;
}

// The reverse of Rows. The check of newName inside the loop fails the running test when a row's
// columns have been separated.
std::string Layout(const std::vector<FileEntry>& rows) {
    std::string layout;
    for (const FileEntry& row : rows) {
        if (!layout.empty()) {
            layout += ' ';
        }
        EXPECT_EQ(row.newName, "new-" + row.name);
        layout += row.name + (row.selected ? "*" : "");
    }
    return layout;
}

// Lets one table cover four functions of two kinds: up and down report whether anything changed,
// top and bottom return nothing.
enum class Move { Up, Down, Top, Bottom };

TEST(RowOperationsTest, MovesKeepTheSelectedRowsTogetherInTheirOrder) {
    struct Case {
        const char* name;
        Move move;
        std::string before;
        std::string after;
        bool changed;
    };
    // Up gathers the selection into a block that starts one row above its topmost row: in "a b c*
    // d* e" that row is at 2, so the block starts at 1. Down mirrors this, its block ending one
    // row below the lowest selected one. When the top or bottom row is already selected nothing
    // moves, and gaps in the selection stay open.
    const Case cases[] = {
        {"up: two apart", Move::Up, "a b* c d* e", "b* d* a c e", true},
        {"up: second and fifth", Move::Up, "a b* c d e*", "b* e* a c d", true},
        {"up: block in the middle", Move::Up, "a b c* d* e", "a c* d* b e", true},
        {"up: top row selected", Move::Up, "a* b c* d", "a* b c* d", false},
        {"up: nothing selected", Move::Up, "a b c", "a b c", false},
        {"down: two apart", Move::Down, "a* b c* d e", "b d a* c* e", true},
        {"down: into the last row", Move::Down, "a b* c d* e", "a c e b* d*", true},
        {"down: bottom row selected", Move::Down, "a b* c d*", "a b* c d*", false},
        {"down: nothing selected", Move::Down, "a b", "a b", false},
        {"top", Move::Top, "a b* c d* e", "b* d* a c e", true},
        {"bottom", Move::Bottom, "a* b c* d e", "b d e a* c*", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FileEntry> rows = Rows(c.before);
        // Stays true for top and bottom, which have no result to assign; their cases therefore
        // expect true.
        bool changed = true;
        switch (c.move) {
            case Move::Up:
                changed = MoveSelectionUp(rows);
                break;
            case Move::Down:
                changed = MoveSelectionDown(rows);
                break;
            case Move::Top:
                MoveSelectionToTop(rows);
                break;
            case Move::Bottom:
                MoveSelectionToBottom(rows);
                break;
        }
        EXPECT_EQ(Layout(rows), c.after);
        EXPECT_EQ(changed, c.changed);
    }
}

TEST(RowOperationsTest, DropPutsTheSelectionAboveTheAnchor) {
    struct Case {
        const char* name;
        std::string before;
        std::optional<std::size_t> underPointer;
        std::optional<std::size_t> anchor;
        std::string after;
    };
    // The anchor is an index into the rows before the move. In the second case it is 3, row d;
    // taking out a and c shifts d to 1, and the selection goes in right above it. No anchor means
    // the end of the list.
    const Case cases[] = {
        {"onto an unselected row", "a b c* d e*", 1, 1, "a c* e* b d"},
        {"onto a selected row: above the next unselected one", "a* b c* d e", 2, 3, "b a* c* d e"},
        {"onto a selected row with none unselected below: appended", "a* b c d*", 3, std::nullopt,
         "b c a* d*"},
        {"below the last row: appended", "a* b c d", std::nullopt, std::nullopt, "b c d a*"},
        {"onto the top row", "a b c* d*", 0, 0, "c* d* a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FileEntry> rows = Rows(c.before);
        EXPECT_EQ(DropAnchor(rows, c.underPointer), c.anchor);
        // Takes the anchor from the table and not from DropAnchor, so a mistake in one function
        // does not show up as a failure of the other.
        DropSelectedRows(rows, c.anchor);
        EXPECT_EQ(Layout(rows), c.after);
    }
}

TEST(RowOperationsTest, CopyTextsEndEveryLineWithCrLf) {
    // Only b.txt is selected, yet all three rows are expected in every text: copying ignores the
    // selection.
    std::vector<FileEntry> rows = Rows("a.txt b.txt* c.txt");
    rows[1].relativePath = "/sub";
    struct Case {
        const char* name;
        std::string (*copy)(std::string_view, const std::vector<FileEntry>&);
        std::string pathBox;
        std::string expected;
    };
    // The path box is repeated unchanged as the first line, but a separator at its end is not
    // doubled when names are joined to it. The root "/" gives "/a.txt" and not "//a.txt".
    const Case cases[] = {
        {"names", CopyNames, "/home/u/Data", "/home/u/Data\r\na.txt\r\nb.txt\r\nc.txt\r\n"},
        {"relative paths", CopyRelativePaths, "/home/u/Data",
         "/home/u/Data\r\n/a.txt\r\n/sub/b.txt\r\n/c.txt\r\n"},
        {"full paths", CopyFullPaths, "/home/u/Data",
         "/home/u/Data\r\n/home/u/Data/a.txt\r\n/home/u/Data/sub/b.txt\r\n/home/u/Data/c.txt\r\n"},
        {"full paths from a trailing separator", CopyFullPaths, "/home/u/Data/",
         "/home/u/Data/\r\n/home/u/Data/a.txt\r\n/home/u/Data/sub/b.txt\r\n/home/u/Data/c.txt\r\n"},
        {"full paths from the root", CopyFullPaths, "/", "/\r\n/a.txt\r\n/sub/b.txt\r\n/c.txt\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.copy(c.pathBox, rows), c.expected);
    }
    // Without rows the path line remains, with its line end.
    EXPECT_EQ(CopyNames("/x", {}), "/x\r\n");
}

}  // namespace
}  // namespace velmor::listing
