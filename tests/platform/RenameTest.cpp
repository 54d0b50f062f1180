/*
 * Checks, on real files in a temporary folder, renaming that refuses an existing target, replacing
 * a file whole, a lock file and the choice of the user's data folder. The calls under test answer
 * 0 or an errno value, so the expectations compare with the error constants directly. Two of the
 * tests change state of the whole process, the umask and the environment.
 */
#include "platform/Rename.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/DataFiles.h"
#include "support/TempFolder.h"

namespace velmor::platform {
namespace {

// Reads the bytes untranslated. A file that can't be opened also gives an empty string, so callers
// compare with text that isn't empty.
std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RenameTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return folder_.Path() + "/" + name; }
    testing::TempFolder folder_;
};

// Every way of renaming, the kernel's and the fallbacks, must refuse an existing name and keep
// both entries as they were.
TEST_F(RenameTest, NoWayOfRenamingReplacesAnExistingEntry) {
    using Renamer = int (*)(int, const char*, const char*);
    struct Case {
        const char* name;
        // Takes a folder's descriptor and two names relative to it. The lambda in the table
        // captures nothing and so converts to this plain pointer.
        Renamer rename;
    };
    const Case cases[] = {
        {"renameat2",
         [](int fd, const char* a, const char* b) { return RenameNoReplace(fd, a, b); }},
        {"link and unlink", RenameByLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.MakeFile("a.txt", 0, "mine");
        folder_.MakeFile("b.txt", 0, "theirs");
        folder_.MakeFolder("sub");
        const FolderHandle folder(folder_.Path());
        ASSERT_GE(folder.Fd(), 0);

        // The refusals come first, while a.txt still has its name; the contents read afterwards
        // show that neither file was touched.
        EXPECT_EQ(c.rename(folder.Fd(), "a.txt", "b.txt"), EEXIST);
        EXPECT_EQ(c.rename(folder.Fd(), "a.txt", "sub"), EEXIST);
        EXPECT_EQ(c.rename(folder.Fd(), "gone.txt", "c.txt"), ENOENT);
        EXPECT_EQ(Content(Path("a.txt")), "mine");
        EXPECT_EQ(Content(Path("b.txt")), "theirs");

        // A free name must work, and the way back too, since a.txt is free again by then.
        EXPECT_EQ(c.rename(folder.Fd(), "a.txt", "c.txt"), 0);
        EXPECT_FALSE(EntryExistsAt(folder.Fd(), "a.txt"));
        EXPECT_EQ(Content(Path("c.txt")), "mine");
        EXPECT_EQ(c.rename(folder.Fd(), "c.txt", "a.txt"), 0);
        // Both passes of the loop share the fixture's folder, so each one clears away its entries.
        std::filesystem::remove(Path("b.txt"));
        std::filesystem::remove(Path("a.txt"));
        std::filesystem::remove(Path("sub"));
    }
}

TEST_F(RenameTest, PathsAndFoldersRenameAndAMissingFolderIsAnError) {
    folder_.MakeFile("sub/inner.txt", 0, "x");
    folder_.MakeFolder("taken");

    // The target is an empty folder, which a plain rename() of a folder would silently replace.
    // EEXIST shows that the rule holds for folders as well.
    EXPECT_EQ(RenameNoReplace(Path("sub"), Path("taken")), EEXIST);
    EXPECT_EQ(RenameNoReplace(Path("sub"), Path("moved")), 0);
    EXPECT_EQ(Content(Path("moved/inner.txt")), "x");

    const FolderHandle gone(Path("nothing"));
    EXPECT_EQ(gone.Fd(), -1);
    EXPECT_EQ(gone.Error(), ENOENT);
}

TEST_F(RenameTest, ReplaceFileLeavesTheWholeNewContentAndNoTemporaryFile) {
    const std::string path = Path("history.txt");
    // The first call creates the file and the second replaces it. The line ends must come back as
    // the same bytes.
    ASSERT_EQ(ReplaceFile(path, "old\r\n"), 0);
    ASSERT_EQ(ReplaceFile(path, "new\r\n!\r\n"), 0);
    std::string content;
    ASSERT_EQ(ReadWholeFile(path, content), 0);
    EXPECT_EQ(content, "new\r\n!\r\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    EXPECT_EQ(ReadWholeFile(Path("missing.txt"), content), ENOENT);
    // Removing what isn't there counts as success, unlike reading it.
    EXPECT_EQ(RemoveFile(Path("missing.txt")), 0);

    // The permission bits asked for, whatever the umask: a script must be runnable.
    const mode_t umaskBefore = umask(077);
    // Under umask 077 a file merely created with 0755 would end up as 0700, so the mode has to be
    // set apart from creation.
    ASSERT_EQ(ReplaceFile(Path("script"), "#!/bin/sh\n", 0755), 0);
    umask(umaskBefore);
    EXPECT_EQ(std::filesystem::status(Path("script")).permissions(),
              std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                  std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                  std::filesystem::perms::others_exec);
    // Without a mode argument the file is its owner's alone, 0600.
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(RenameTest, OnlyOneHolderOfTheLockAtATime) {
    const std::string path = Path("lock");
    FileLock first;
    ASSERT_EQ(first.TryLock(path), 0);
    // flock locks belong to the open file: a second open, as another process makes, is refused.
    FileLock second;
    EXPECT_EQ(second.TryLock(path), EWOULDBLOCK);
    // Assigning an empty FileLock gives up the lock held by first. The refused second object can
    // then simply try again.
    first = FileLock();
    EXPECT_EQ(second.TryLock(path), 0);
}

TEST_F(RenameTest, DataFolderFollowsVelmorHomeThenXdg) {
    const char* saved = std::getenv("VELMOR_HOME");
    // Copied at once, because the setenv calls below may invalidate the pointer that getenv
    // returned.
    const std::string keep = saved != nullptr ? saved : "";
    const char* home = std::getenv("HOME");
    const std::string keepHome = home != nullptr ? home : "";
    setenv("VELMOR_HOME", "/tmp/velmor-home", 1);
    EXPECT_EQ(UserDataFolder(), "/tmp/velmor-home");
    // A relative one is refused rather than read from whatever the current folder is.
    setenv("VELMOR_HOME", "velmor-home", 1);
    EXPECT_EQ(UserDataFolder(), "");
    // An empty VELMOR_HOME counts as unset, so XDG_DATA_HOME is next, with Velmor appended. The
    // relative one above ended the search instead.
    setenv("VELMOR_HOME", "", 1);
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(UserDataFolder(), "/tmp/xdg/Velmor");
    setenv("HOME", "/home/someone", 1);
    // A relative XDG_DATA_HOME is skipped, not refused: the answer falls back to .local/share
    // below HOME, just as when it is unset.
    setenv("XDG_DATA_HOME", "xdg", 1);
    EXPECT_EQ(UserDataFolder(), "/home/someone/.local/share/Velmor");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(UserDataFolder(), "/home/someone/.local/share/Velmor");
    setenv("HOME", keepHome.c_str(), 1);
    // Here saved only tells whether the variable was set; its text comes from keep.
    if (saved != nullptr) {
        setenv("VELMOR_HOME", keep.c_str(), 1);
    } else {
        unsetenv("VELMOR_HOME");
    }
}

}  // namespace
}  // namespace velmor::platform
