/*
 * Checks that renames stay inside the chosen folder tree, even when a symbolic link stands where a
 * subfolder was listed. The first test drives a whole run and its undo through the rename fixture,
 * the second calls the renamer directly with a top folder, a path below it and a name. Both work
 * on real temporary folders, with a second one outside the tree to show whether anything leaked
 * through the link.
 */
#include "execute/FolderRenamer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "execute/RenameFixture.h"
#include "execute/RenameTexts.h"
#include "support/LongPath.h"
#include "support/TempFolder.h"

namespace velmor::execute {
namespace {

using Texts = std::vector<std::string>;

class FolderRenamerTest : public RenameFixture {
  protected:
    // The outside file has the same name as the listed one, so a rename that followed the link
    // would find it and succeed instead of failing for lack of a file.
    FolderRenamerTest() { outside_.MakeFile("a", 0, "outside"); }

    /// Swaps the listed subfolder sub for a link to the folder outside, as another process may
    /// do between the listing and the rename.
    void SwapSubForLink() {
        // The real folder is moved aside, not deleted, so its content can be checked and later put
        // back.
        ASSERT_EQ(std::rename(Path("sub").c_str(), Path("kept").c_str()), 0);
        ASSERT_EQ(symlink(outside_.Path().c_str(), Path("sub").c_str()), 0);
    }

    testing::TempFolder outside_;
};

TEST_F(FolderRenamerTest, NeitherARunNorAnUndoRenamesThroughASubfolderSwappedForALink) {
    File("sub/a", "b");
    SwapSubForLink();

    const RunResult result = Apply();
    EXPECT_EQ(result.renamed, 0u);
    EXPECT_EQ(result.failed, 1u);
    EXPECT_EQ(ui_.messages, (Texts{"a" + std::string(texts::kRenameFailed)}));
    EXPECT_EQ(Entries("kept"), (Texts{"a=sub/a"}));
    EXPECT_EQ(Entries("sub"), (Texts{"a=outside"})) << "the folder outside";

    // Renamed while sub was itself, then swapped before the undo.
    ASSERT_EQ(unlink(Path("sub").c_str()), 0);
    ASSERT_EQ(std::rename(Path("kept").c_str(), Path("sub").c_str()), 0);
    // Clears the messages of the failed run before the next one.
    ui_ = Recorder();
    ASSERT_EQ(Apply().renamed, 1u);
    // The undo looks for "b", so the outside folder needs one for it to find if it followed the
    // link.
    outside_.MakeFile("b", 0, "outside");
    SwapSubForLink();

    const UndoResult undone = Undo();
    EXPECT_EQ(undone.restored, 0u);
    EXPECT_EQ(Entries("kept"), (Texts{"b=sub/a"}));
    EXPECT_EQ(Entries("sub"), (Texts{"a=outside", "b=outside"}));
}

TEST(FolderRenamerProbeTest, LooksOnlyInsideTheTreeAndAtAnyDepth) {
    testing::TempFolder top;
    testing::TempFolder outside;
    top.MakeFile("sub/a");
    outside.MakeFile("a");
    outside.MakeFolder("folder");
    ASSERT_EQ(symlink(outside.Path().c_str(), (top.Path() + "/link").c_str()), 0);
    FolderRenamer renamer;

    EXPECT_TRUE(renamer.Exists(top.Path(), "/sub/", "a"));
    EXPECT_FALSE(renamer.Exists(top.Path(), "/sub/", "b"));
    EXPECT_FALSE(renamer.Exists(top.Path(), "/link/", "a"));
    EXPECT_FALSE(renamer.IsFolder(top.Path(), "/link/", "folder"));
    EXPECT_TRUE(renamer.IsFolder(top.Path(), "/", "sub"));
    // A link to a folder does not count as a folder, even as the last part of the path.
    EXPECT_FALSE(renamer.IsFolder(top.Path(), "/", "link"));
    EXPECT_EQ(renamer.Rename(top.Path(), "/link/", "a", "b"), ENOTDIR);
    // A new name is a name, never a path out of its folder.
    EXPECT_EQ(renamer.Rename(top.Path(), "/sub/", "a", "../a"), EINVAL);
    EXPECT_EQ(renamer.Rename(top.Path(), "/", "sub/a", "a"), EINVAL);
    EXPECT_TRUE(renamer.Exists(top.Path(), "/sub/", "a"));
    // The file is there, but a name holding a slash is not looked up as a path.
    EXPECT_FALSE(renamer.Exists(top.Path(), "/", "sub/a"));

    const testing::LongPath deep(top.Path());
    const std::string field = deep.Relative() + "/";
    EXPECT_TRUE(renamer.Exists(top.Path(), field, testing::LongPath::FileName()));
    EXPECT_EQ(renamer.Rename(top.Path(), field, testing::LongPath::FileName(), "moved"), 0);
    EXPECT_TRUE(renamer.Exists(top.Path(), field, "moved"));
    EXPECT_FALSE(renamer.Exists(top.Path(), field, testing::LongPath::FileName()));
}

}  // namespace
}  // namespace velmor::execute
