/*
 * Lists eight renames in three folders and reads back the order of the report. Names held by files
 * outside the list go into one list, pairs that want each other's names into the other.
 */
#include "execute/CollisionCheck.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "execute/RenameFixture.h"

namespace velmor::execute {
namespace {

using Texts = std::vector<std::string>;

class CollisionCheckTest : public RenameFixture {};

TEST_F(CollisionCheckTest, CollisionListsComeGroupedByFolderAndInListOrderWithinOne) {
    for (const char* taken : {"taken", "a/taken", "a-b/taken"}) {
        folder_.MakeFile(taken, 0, "theirs");
    }
    // The rows are mixed: z comes before y, so z first in the result means list order, not name
    // order, and a/1 comes first here yet last in the result.
    File("a/1", "taken");
    File("a/p", "q");
    File("z", "taken");
    File("a/q", "p");
    File("a-b/2", "taken");
    File("p", "q");
    File("y", "taken");
    File("q", "p");

    CollisionReport report;
    ASSERT_TRUE(FindCollisions(rows_, folder_.Path(), engine::Scheme::Utf8, report));

    const auto paths = [](const std::vector<CollisionRow>& rows) {
        Texts texts;
        for (const CollisionRow& row : rows) {
            texts.push_back(row.folder + row.name);
        }
        return texts;
    };
    // "-" (0x2D) sorts before "/" (0x2F): "/a-b/" before "/a/".
    EXPECT_EQ(paths(report.insideOverlaps), (Texts{"/p", "/q", "/a/p", "/a/q"}));
    EXPECT_EQ(paths(report.outsideCollisions), (Texts{"/z", "/y", "/a-b/2", "/a/1"}));
}

}  // namespace
}  // namespace velmor::execute
