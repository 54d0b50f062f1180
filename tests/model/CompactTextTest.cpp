/*
 * Checks that CompactText keeps arbitrary bytes through copying, moving and assigning, and that
 * copies of a long text share one block that lives until the last of them is gone.
 */
#include "model/CompactText.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Lengths around the in-place limit, and bytes that are not text.
std::vector<std::string> Texts() {
    // kInline is the longest text kept in place, so the two lengths at the limit exercise both
    // ways of storing. The length of 4 keeps the bytes after the zero.
    return {"",
            "D----",
            std::string(CompactText::kInline, 'x'),
            std::string(CompactText::kInline + 1, 'y'),
            std::string("a\0b\xff", 4),
            "18,446,744,073,709,551,615 B",
            std::string(1000, 'z')};
}

TEST(CompactTextTest, KeepsEveryByteThroughCopiesMovesAndAssignments) {
    for (const std::string& text : Texts()) {
        SCOPED_TRACE(text.size());
        const CompactText original(text);
        EXPECT_EQ(original, text);
        EXPECT_EQ(original.size(), text.size());
        EXPECT_EQ(original.empty(), text.empty());

        CompactText copy(original);
        EXPECT_EQ(copy, text);
        CompactText moved(std::move(copy));
        EXPECT_EQ(moved, text);
        // A moved-from text is promised to be empty, which is more than the standard library
        // promises for its strings.
        EXPECT_TRUE(copy.empty());

        CompactText assigned = "something else entirely, and long enough for a block";
        assigned = original;
        EXPECT_EQ(assigned, text);
        // Assigning a text to itself must not release its block before copying from it.
        const CompactText& same = assigned;
        assigned = same;
        EXPECT_EQ(assigned, text);
        CompactText moveAssigned;
        moveAssigned = std::move(assigned);
        EXPECT_EQ(moveAssigned, text);
        EXPECT_EQ(original, text);
    }
}

TEST(CompactTextTest, CopiesOfALongTextShareItsBytesAndOutliveTheOriginal) {
    const std::string text(64, 'q');
    std::vector<CompactText> rows;
    {
        const CompactText shared(text);
        rows.assign(3, shared);
        EXPECT_EQ(rows[0].data(), shared.data());
        EXPECT_EQ(rows[2].data(), shared.data());
    }
    // Erasing shifts the later rows down by assignment and gives up one share; the two left must
    // still hold the bytes.
    rows.erase(rows.begin());
    EXPECT_EQ(rows[0], text);
    EXPECT_EQ(rows[1], text);
}

}  // namespace
}  // namespace velmor
