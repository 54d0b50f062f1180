/*
 * Checks that folders below a chosen top are reached relative to its descriptor, so that links and
 * ".." on the way are refused instead of followed. FolderHandle opens one folder, while
 * TreeFolders keeps the descriptors it opened and answers later requests from them. The fixture
 * gives each test a new pair of temporary trees, joined by a link from the first to the second.
 * Failures arrive as errno values, either returned or through an error argument.
 */
#include "platform/FolderHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/LongPath.h"
#include "support/TempFolder.h"

namespace velmor::platform {
namespace {

class FolderHandleTest : public ::testing::Test {
  protected:
    // GoogleTest's ASSERT macros return from the function and can't be used in a constructor,
    // hence EXPECT here.
    FolderHandleTest() {
        folder_.MakeFile("sub/dir/inner");
        outside_.MakeFile("dir/inner");
        // The second tree also holds dir/inner, so a wrongly followed "/link/dir/" would open and
        // give 0 instead of ENOTDIR.
        EXPECT_EQ(symlink(outside_.Path().c_str(), Path("/link").c_str()), 0);
        EXPECT_EQ(symlink("sub", Path("/relative").c_str()), 0);
    }

    // Nothing is put between the two parts, so the argument has to bring its own leading slash.
    std::string Path(const std::string& relative) const { return folder_.Path() + relative; }

    testing::TempFolder folder_;
    testing::TempFolder outside_;
};

TEST_F(FolderHandleTest, OpensFoldersBelowTheTopWithoutFollowingALink) {
    struct Case {
        const char* name;
        const char* below;
        int error;  // 0: opened, and holds "inner" when the row says so
        bool holdsInner;
    };
    // "/sub/../../" steps into sub, back to the top and then one above it, which has to give
    // EXDEV. holdsInner counts only in rows with error 0.
    const std::vector<Case> cases = {
        {"the top itself", "/", 0, false},
        {"the top itself, empty", "", 0, false},
        {"a field", "/sub/dir/", 0, true},
        {"a relative path", "/sub/dir", 0, true},
        {"without the first slash", "sub/dir", 0, true},
        {"doubled slashes", "//sub//dir", 0, true},
        {"a link to a folder outside", "/link/dir/", ENOTDIR, false},
        {"a link within the tree", "/relative/dir/", ENOTDIR, false},
        {"a link at the end", "/link", ENOTDIR, false},
        {"out by ..", "/sub/../../", EXDEV, false},
        {"missing", "/sub/gone/", ENOENT, false},
        {"a file", "/sub/dir/inner/", ENOTDIR, false},
    };
    const FolderHandle top(folder_.Path());
    ASSERT_GE(top.Fd(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FolderHandle folder(top.Fd(), c.below);
        EXPECT_EQ(folder.Error(), c.error);
        EXPECT_EQ(folder.Fd() >= 0, c.error == 0);
        if (folder.Fd() >= 0) {
            EXPECT_EQ(EntryExistsAt(folder.Fd(), "inner"), c.holdsInner);
        }
    }
    // The top may be a link: the user named it.
    const FolderHandle linked(Path("/link"));
    // The first tree has no "dir" directly under its top, so finding one shows that the link was
    // followed to the second tree.
    EXPECT_TRUE(IsFolderAt(FolderHandle(linked.Fd(), "/").Fd(), "dir"));
}

TEST_F(FolderHandleTest, TreeFoldersReadEachFolderOfTheTreeAndNoLink) {
    struct Case {
        const char* name;
        const char* below;
        // An empty list would mean a folder that was read and held nothing, which differs from
        // nullopt.
        std::optional<std::vector<std::string>> entries;  // sorted; nullopt: not read
    };
    // Links are listed without a slash even when they lead to a folder. "/sub/.." would end at the
    // top itself, yet it is refused too.
    const std::vector<Case> cases = {
        {"the top", "", std::vector<std::string>{"link", "relative", "sub/"}},
        {"the top again, from its first entry", "/",
         std::vector<std::string>{"link", "relative", "sub/"}},
        {"a folder below", "/sub/dir", std::vector<std::string>{"inner"}},
        {"a field", "/sub/", std::vector<std::string>{"dir/"}},
        {"a link at the end", "/link", std::nullopt},
        {"a link on the way", "/relative/dir", std::nullopt},
        {"out by ..", "/sub/..", std::nullopt},
        {"a file", "/sub/dir/inner", std::nullopt},
    };
    TreeFolders tree;
    ASSERT_EQ(tree.Open(folder_.Path()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> entries;
        const bool read = tree.Visit(folder_.Path(), c.below, [&](std::string_view name, bool dir) {
            entries.push_back(std::string(name) + (dir ? "/" : ""));
        });
        // Folder order depends on the file system, so the names are sorted before comparing.
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(read ? std::optional(entries) : std::nullopt, c.entries);
    }
    EXPECT_EQ(TreeFolders().Open(Path("/gone")), ENOENT);
}

// One open call with a path over PATH_MAX fails with ENAMETOOLONG, so such a folder can't be
// reached by its full path at once.
TEST_F(FolderHandleTest, ReachesFoldersWhosePathIsLongerThanPathMax) {
    const testing::LongPath deep(folder_.Path());
    const FolderHandle top(folder_.Path());
    const FolderHandle folder(top.Fd(), deep.Relative());
    ASSERT_EQ(folder.Error(), 0);
    EXPECT_TRUE(EntryExistsAt(folder.Fd(), testing::LongPath::FileName()));

    TreeFolders folders;
    int error = 0;
    const int fd = folders.Fd(folder_.Path(), deep.Relative(), error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(EntryExistsAt(fd, testing::LongPath::FileName()));
}

TEST_F(FolderHandleTest, KeptFoldersAreDroppedWhereARenameMovedThem) {
    folder_.MakeFile("subway/x");
    TreeFolders folders;
    int error = 0;
    // Both folders must be opened before the rename, or there would be no kept descriptor for it
    // to make stale.
    ASSERT_GE(folders.Fd(folder_.Path(), "/sub/dir/", error), 0);
    ASSERT_GE(folders.Fd(folder_.Path(), "/subway/", error), 0);
    ASSERT_EQ(std::rename(Path("/sub").c_str(), Path("/moved").c_str()), 0);

    // A kept descriptor follows the folder to its new name; the path text no longer does.
    EXPECT_TRUE(EntryExistsAt(folders.Fd(folder_.Path(), "/sub/dir/", error), "inner"));
    folders.Forget("/", "sub");
    // With the kept entry dropped, the path is looked up on disk again, where "/sub" is now
    // "/moved".
    EXPECT_EQ(folders.Fd(folder_.Path(), "/sub/dir/", error), -1);
    EXPECT_EQ(error, ENOENT);
    EXPECT_TRUE(EntryExistsAt(folders.Fd(folder_.Path(), "/moved/dir", error), "inner"));
    EXPECT_TRUE(EntryExistsAt(folders.Fd(folder_.Path(), "/subway/", error), "x"))
        << "only what was below the renamed folder is dropped";

    // A folder that was missing is looked for again.
    ASSERT_EQ(std::rename(Path("/moved").c_str(), Path("/sub").c_str()), 0);
    EXPECT_TRUE(EntryExistsAt(folders.Fd(folder_.Path(), "/sub/dir/", error), "inner"));

    // Another top: the folders of the first are not used for it.
    EXPECT_TRUE(EntryExistsAt(folders.Fd(outside_.Path(), "/dir/", error), "inner"));
    // "/sub/dir/" was just opened under the first top, so an answer kept from there would show up
    // as a descriptor instead of -1.
    EXPECT_EQ(folders.Fd(outside_.Path(), "/sub/dir/", error), -1);
    EXPECT_EQ(folders.Fd(Path("/gone"), "/", error), -1);
    EXPECT_EQ(error, ENOENT);
}

}  // namespace
}  // namespace velmor::platform
