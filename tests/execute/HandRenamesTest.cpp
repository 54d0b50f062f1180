/*
 * Checks renames typed by hand, which are carried out at once, one by one, and gathered into a
 * single history record. The record is written when the run ends, either through Finish or when
 * the object is destroyed, and the fixture's Undo then takes the whole run back. Other tests cover
 * refused names, names already taken, changes of case only and a run without a history.
 */
#include "execute/HandRenames.h"

#include <cerrno>

#include "execute/RenameFixture.h"

namespace velmor::execute {
namespace {

// The extension starts at the last dot of the old name, so "new" for "a.tar.gz" gives "new.gz". A
// dot anywhere in the typed name, even at its end as in "new.", keeps it as typed, and "README"
// has no extension to lend.
TEST(HandRenamesTest, WithOldExtensionOnlyForATypedNameWithoutADot) {
    struct Case {
        const char* typed;
        const char* oldName;
        const char* result;
    } cases[] = {
        {"new", "old.txt", "new.txt"},   {"new", "a.tar.gz", "new.gz"},
        {"new.md", "old.txt", "new.md"}, {"new.", "old.txt", "new."},
        {"new", "README", "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(WithOldExtension(c.typed, c.oldName, engine::Scheme::Utf8), c.result);
    }
}

class HandRenamesRunTest : public RenameFixture {
  protected:
    using Names = std::vector<std::string>;
    HandRenames Renames() {
        return HandRenames(folder_.Path(), engine::Scheme::Utf8, &history_,
                           &store_.SessionJournal(), clock_);
    }
};

TEST_F(HandRenamesRunTest, RenamesOfOneRunAreOneRecordThatUndoTakesBack) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        folder_.MakeFile(name, 0, name);
    }
    folder_.MakeFile("sub/d.txt", 0, "d");
    {
        // Leaving this block destroys renames and so ends the run without a call to Finish; the
        // history is looked at only after that.
        HandRenames renames = Renames();
        EXPECT_EQ(renames.Rename("/", "a.txt", "x.txt"), 0);
        EXPECT_EQ(renames.Rename("/", "c.txt", "y.txt"), 0);
        EXPECT_EQ(renames.Rename("/sub/", "d.txt", "z.txt"), 0);
    }
    ASSERT_EQ(history_.Depth(), 1u);
    // A line holds the subfolder, the old name, the temporary name and the new name. The temporary
    // name is empty because these renames went straight to their target.
    const CList expected{folder_.Path(),
                         {{"/", "a.txt", "", "x.txt"},
                          {"/", "c.txt", "", "y.txt"},
                          {"/sub/", "d.txt", "", "z.txt"}}};
    EXPECT_EQ(history_.Top(), expected);
    EXPECT_EQ(Entries(), (Names{"b.txt=b.txt", "sub/", "x.txt=a.txt", "y.txt=c.txt"}));

    EXPECT_EQ(Undo().restored, 3u);
    EXPECT_EQ(Entries(), (Names{"a.txt=a.txt", "b.txt=b.txt", "c.txt=c.txt", "sub/"}));
    EXPECT_EQ(Entries("sub"), Names{"d.txt=d"});
    EXPECT_TRUE(history_.Empty());
}

TEST_F(HandRenamesRunTest, ARunWithoutARenameLeavesNoRecord) {
    folder_.MakeFile("a.txt");
    HandRenames renames = Renames();
    EXPECT_EQ(renames.Rename("/", "a.txt", "a.txt"), EINVAL);
    EXPECT_EQ(renames.Rename("/", "a.txt", "../a.txt"), EINVAL);
    EXPECT_EQ(renames.Rename("/", "gone.txt", "b.txt"), ENOENT);
    // Refused and failed renames add no line, and a run without lines returns false and leaves the
    // history alone.
    EXPECT_FALSE(renames.Finish());
    EXPECT_TRUE(history_.Empty());
}

TEST_F(HandRenamesRunTest, ATakenNameIsNeverReplaced) {
    folder_.MakeFile("old.txt", 0, "old");
    // Another program makes the name between the user's typing and the rename.
    folder_.MakeFile("new.txt", 0, "theirs");
    folder_.MakeFolder("dir");
    HandRenames renames = Renames();
    // A plain POSIX rename would silently replace the file, so the result and the untouched
    // contents are both checked.
    EXPECT_EQ(renames.Rename("/", "old.txt", "new.txt"), EEXIST);
    EXPECT_EQ(renames.Rename("/", "old.txt", "dir"), EEXIST);
    EXPECT_EQ(Entries(), (Names{"dir/", "new.txt=theirs", "old.txt=old"}));
    EXPECT_FALSE(renames.Finish());
}

TEST_F(HandRenamesRunTest, ACaseOnlyChangeGoesThroughATemporaryNameAndUndoes) {
    folder_.MakeFile("photo.jpg", 0, "photo");
    {
        HandRenames renames = Renames();
        EXPECT_EQ(renames.Rename("/", "photo.jpg", "Photo.jpg"), 0);
    }
    ASSERT_EQ(history_.Depth(), 1u);
    // The temporary name is built from the new name, not the old one, and is kept in the record.
    EXPECT_EQ(history_.Top().lines.at(0).tempName, "Photo.jpg.wn0905");
    EXPECT_EQ(Entries(), Names{"Photo.jpg=photo"});

    EXPECT_EQ(Undo().restored, 1u);
    EXPECT_EQ(Entries(), Names{"photo.jpg=photo"});
}

TEST_F(HandRenamesRunTest, ACaseOnlyChangeOntoAnotherEntryComesBack) {
    // On a file system that tells case apart, the other name may belong to another file.
    folder_.MakeFile("photo.jpg", 0, "mine");
    folder_.MakeFile("Photo.jpg", 0, "theirs");
    HandRenames renames = Renames();
    EXPECT_EQ(renames.Rename("/", "photo.jpg", "Photo.jpg"), EEXIST);
    // After the second step finds the name taken, the file is back under its old name, with no
    // temporary name left behind.
    EXPECT_EQ(Entries(), (Names{"Photo.jpg=theirs", "photo.jpg=mine"}));
    EXPECT_FALSE(renames.Finish());
}

TEST_F(HandRenamesRunTest, WithoutAHistoryNothingIsRecorded) {
    folder_.MakeFolder("dir");
    HandRenames renames(folder_.Path(), engine::Scheme::Utf8, nullptr, nullptr, clock_);
    EXPECT_EQ(renames.Rename("/", "dir", "folder"), 0);
    EXPECT_EQ(Entries(), Names{"folder/"});
    // False here although the folder was renamed: the result tells whether a record was made, not
    // whether anything changed.
    EXPECT_FALSE(renames.Finish());
    EXPECT_TRUE(history_.Empty());
}

}  // namespace
}  // namespace velmor::execute
