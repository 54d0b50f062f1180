/*
 * Checks the path and folder functions against real entries on disk, since the results depend on
 * how the system treats links, missing parents and times. Each test has its own fixture and so its
 * own temporary folder, which it fills before comparing results. Where links occur, an entry is
 * judged by itself and not by its target. Failures come back as values, an errno number or an
 * empty optional.
 */
#include "platform/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace velmor::platform {
namespace {

// 2009-05-19 08:07:43 in Tokyo (UTC+9, no daylight saving).
constexpr std::time_t kOddSecondTokyo = 1242688063;

// Real entries with real times in a temporary folder (the test main fixes the time zone).
class FileSystemTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return folder_.Path() + "/" + name; }

    // symlink stores target as text without looking for it, so a target that does not exist gives
    // a dangling link.
    std::string MakeLink(const std::string& name, const std::string& target) const {
        EXPECT_EQ(symlink(target.c_str(), Path(name).c_str()), 0);
        return Path(name);
    }

    testing::TempFolder folder_;
};

TEST_F(FileSystemTest, MakeFoldersMakesTheMissingParentsAndRefusesAFile) {
    EXPECT_EQ(MakeFolders(Path("a/b/c")), 0);
    EXPECT_TRUE(std::filesystem::is_directory(Path("a/b/c")));
    EXPECT_EQ(MakeFolders(Path("a/b/c")), 0);
    struct stat made {};
    // a/b was created only on the way to a/b/c, so this shows that the missing parents too are
    // open to the owner alone.
    ASSERT_EQ(stat(Path("a/b").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0700u);
    folder_.MakeFile("file");
    EXPECT_EQ(MakeFolders(Path("file")), ENOTDIR);
    EXPECT_EQ(MakeFolders(Path("file/below")), ENOTDIR);
    EXPECT_EQ(MakeFolders(""), ENOENT);
}

TEST_F(FileSystemTest, AbsolutePathPutsTheCurrentFolderBeforeARelativePath) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder_.Path());
    // Read back instead of taken from folder_, since the system reports the folder with links
    // resolved and the temporary path may contain some.
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(AbsolutePath("a/../b/"), here + "/a/../b/");
    EXPECT_EQ(AbsolutePath("/x/./y"), "/x/./y");
    EXPECT_EQ(AbsolutePath(""), "");
    // The current folder belongs to the whole process, so later tests would otherwise start inside
    // this test's temporary folder.
    std::filesystem::current_path(before);
}

TEST_F(FileSystemTest, EntryExistsSeesTheEntryItself) {
    const std::string file = folder_.MakeFile("a.txt");
    const std::string folder = folder_.MakeFolder("sub");
    const std::string dangling = MakeLink("dangling", Path("nothing"));

    EXPECT_TRUE(EntryExists(file));
    EXPECT_TRUE(EntryExists(folder));
    EXPECT_TRUE(EntryExists(dangling));
    EXPECT_FALSE(EntryExists(Path("nothing")));
    EXPECT_FALSE(EntryExists(Path("nothing/a.txt")));
}

TEST_F(FileSystemTest, LastWriteTimeIsLocalAndRoundedDownToEvenSeconds) {
    const std::string file = folder_.MakeFile("a.txt", kOddSecondTokyo);

    const std::optional<LocalDateTime> time = LastWriteTime(file);

    ASSERT_TRUE(time.has_value());
    // Second 43 comes down to 42. The last field is the weekday counted from Sunday as 0: 19 May
    // 2009 was a Tuesday, so 2.
    EXPECT_EQ(*time, (LocalDateTime{2009, 5, 19, 8, 7, 42, 2}));
}

TEST_F(FileSystemTest, LastWriteTimeOfALinkIsTheLinksOwn) {
    const std::string target = folder_.MakeFile("target.txt", kOddSecondTokyo);
    const std::string link = MakeLink("link", target);
    testing::TempFolder::SetTime(link, kOddSecondTokyo - 24 * 60 * 60 + 1);  // 2009-05-18 08:07:44
    const std::string dangling = MakeLink("dangling", Path("nothing"));
    testing::TempFolder::SetTime(dangling, kOddSecondTokyo);

    // The target's time is a day later, so an answer of the 19th would mean that the link had been
    // followed.
    EXPECT_EQ(LastWriteTime(link), (LocalDateTime{2009, 5, 18, 8, 7, 44, 1}));
    EXPECT_EQ(LastWriteTime(dangling), (LocalDateTime{2009, 5, 19, 8, 7, 42, 2}));
    EXPECT_EQ(LastWriteTime(Path("nothing")), std::nullopt);
}

TEST_F(FileSystemTest, ReadFolderListsNamesBytewiseAndFoldersWithoutLinks) {
    folder_.MakeFile("a.txt");
    folder_.MakeFolder("sub");
    folder_.MakeFile("sub/inner.txt");
    MakeLink("link-to-sub", Path("sub"));
    MakeLink("dangling", Path("nothing"));
    const std::string legacyName = "\x8c\x8e\xff.txt";  // not UTF-8: kept as its bytes
    folder_.MakeFile(legacyName);

    std::optional<std::vector<FolderEntry>> entries = ReadFolder(folder_.Path());

    ASSERT_TRUE(entries.has_value());
    std::vector<std::pair<std::string, bool>> got;
    for (const FolderEntry& e : *entries) {
        got.emplace_back(e.name, e.isFolder);
    }
    // The test does not depend on the listing order, so the names are sorted first. std::string
    // compares bytes as unsigned, which puts the name starting with 0x8c after sub.
    std::sort(got.begin(), got.end());
    const std::vector<std::pair<std::string, bool>> expected = {{"a.txt", false},
                                                                {"dangling", false},
                                                                {"link-to-sub", false},
                                                                {"sub", true},
                                                                {legacyName, false}};
    EXPECT_EQ(got, expected);
}

TEST_F(FileSystemTest, ReadFolderOfAnEmptyFolderIsEmptyAndOfNoFolderNothing) {
    folder_.MakeFolder("empty");
    const std::string file = folder_.MakeFile("a.txt");

    // An optional without a value never equals a vector, so the result must be present as well as
    // empty.
    EXPECT_EQ(ReadFolder(Path("empty")), std::vector<FolderEntry>{});
    EXPECT_EQ(ReadFolder(Path("nothing")), std::nullopt);
    EXPECT_EQ(ReadFolder(file), std::nullopt);
}

}  // namespace
}  // namespace velmor::platform
