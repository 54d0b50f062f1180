/*
 * Moves real files to the trash and checks both halves of what arrives: the entry under files and
 * its description under info. SetUp points HOME and XDG_DATA_HOME into a temporary folder before
 * any move, and TearDown puts the old values back. Most tests look at that private trash. The last
 * one needs a second device and works in /dev/shm, outside the temporary folder, so it cleans up
 * after itself.
 */
#include "platform/Trash.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace velmor::platform {
namespace {

namespace fs = std::filesystem;

// A private home with its own data folder, so that the trash is a fresh one on the same device
// as the entries being trashed.
class TrashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            // An optional keeps an unset variable apart from an empty one, so that TearDown can
            // unset it again.
            saved_.emplace_back(
                name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("HOME", folder_.MakeFolder("home").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_.Path() + "/home/data").c_str(), 1);
        trash_ = folder_.Path() + "/home/data/Trash";
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    std::string Info(const std::string& name) const {
        // A missing info file reads as an empty string, which fails the comparisons made on it.
        std::ifstream in(trash_ + "/info/" + name + ".trashinfo");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testing::TempFolder folder_;
    std::string trash_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(TrashTest, FileAndWholeFolderGoWithTheirInfo) {
    const std::string file = folder_.MakeFile("work/a b%.txt", 0, "content");
    folder_.MakeFile("work/album/2008/p.jpg");
    const std::string album = folder_.Path() + "/work/album";

    ASSERT_EQ(MoveToTrash(file), 0);
    ASSERT_EQ(MoveToTrash(album), 0);

    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(album));
    EXPECT_TRUE(fs::exists(trash_ + "/files/a b%.txt"));
    EXPECT_TRUE(fs::exists(trash_ + "/files/album/2008/p.jpg"));
    // The whole text must match, so extra lines fail too. The dot doesn't match a line break,
    // which keeps the captured path to its own line.
    const std::regex info(
        "\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
    std::smatch match;
    // The match holds iterators into the searched string, so the text needs a variable that
    // outlives it.
    const std::string fileInfo = Info("a b%.txt");
    ASSERT_TRUE(std::regex_match(fileInfo, match, info)) << fileInfo;
    // The info escapes the path, with a space as %20 and the percent sign as %25 but slashes kept,
    // while the entry under files keeps its plain name.
    EXPECT_EQ(match[1].str(), folder_.Path() + "/work/a%20b%25.txt");
    const std::string albumInfo = Info("album");
    ASSERT_TRUE(std::regex_match(albumInfo, match, info)) << albumInfo;
    EXPECT_EQ(match[1].str(), album);
    // The trash folder must be open to its owner alone, mode 0700.
    EXPECT_EQ(fs::status(trash_).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(TrashTest, SameNameTwiceGetsAUniqueName) {
    ASSERT_EQ(MoveToTrash(folder_.MakeFile("one/note.txt", 0, "first")), 0);
    ASSERT_EQ(MoveToTrash(folder_.MakeFile("two/note.txt", 0, "second")), 0);
    // A leftover entry without its info does not get overwritten either.
    folder_.MakeFile("home/data/Trash/files/note.txt.3", 0, "stray");
    // note.txt and note.txt.2 are taken by the earlier moves and the stray file holds note.txt.3,
    // so this one becomes note.txt.4. No info may remain for the number passed over.
    ASSERT_EQ(MoveToTrash(folder_.MakeFile("three/note.txt", 0, "third")), 0);

    std::ifstream first(trash_ + "/files/note.txt");
    std::ifstream second(trash_ + "/files/note.txt.2");
    std::ifstream third(trash_ + "/files/note.txt.4");
    std::string text;
    // The && makes a failed read count as a failure, so text left from the file before can't pass
    // for this one's.
    EXPECT_TRUE(first >> text && text == "first");
    EXPECT_TRUE(second >> text && text == "second");
    EXPECT_TRUE(third >> text && text == "third");
    // The info records where the file came from, not the unique name it got in the trash.
    EXPECT_NE(Info("note.txt.2").find("/two/note.txt\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(trash_ + "/info/note.txt.3.trashinfo"));
}

TEST_F(TrashTest, MissingEntryGivesItsErrorAndLeavesNoInfo) {
    EXPECT_EQ(MoveToTrash(folder_.Path() + "/nothing-here"), ENOENT);
    EXPECT_FALSE(fs::exists(trash_ + "/info/nothing-here.trashinfo"));
}

TEST_F(TrashTest, EntryOnAnotherDeviceGoesToTheTrashOfItsMount) {
    // /dev/shm is a memory file system of its own on most machines.
    struct stat shm {};
    struct stat home {};
    std::string work = "/dev/shm/velmor-trash-XXXXXX";
    // The order matters: mkdtemp comes last, so nothing is created when the test is skipped. It
    // writes the final name into work in place.
    if (stat("/dev/shm", &shm) != 0 || stat(folder_.Path().c_str(), &home) != 0 ||
        shm.st_dev == home.st_dev || mkdtemp(work.data()) == nullptr) {
        GTEST_SKIP() << "no writable second device";
    }
    const std::string topTrash = "/dev/shm/.Trash-" + std::to_string(getuid());
    // Asked before the move, which may create this trash. The clean-up needs to know whether the
    // whole folder may go or only the entry made here.
    const bool hadTrash = fs::exists(topTrash);
    const std::string name = fs::path(work).filename().string();
    // The temporary stream closes at the end of the statement, so the text is written before the
    // file moves.
    std::ofstream(work + "/doc.txt") << "text";

    // From here on only EXPECT is used: an ASSERT would leave the test early and skip the clean-up
    // below.
    EXPECT_EQ(MoveToTrash(work + "/doc.txt"), 0);
    const std::string info = topTrash + "/info/doc.txt.trashinfo";
    std::ifstream in(info);
    std::string header, path;
    std::getline(in, header);
    std::getline(in, path);
    EXPECT_TRUE(fs::exists(topTrash + "/files/doc.txt"));
    EXPECT_EQ(path, "Path=" + name + "/doc.txt");  // relative to the top of the mount
    EXPECT_EQ(fs::status(topTrash).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(trash_ + "/files/doc.txt"));

    fs::remove_all(work);
    if (hadTrash) {
        fs::remove(topTrash + "/files/doc.txt");
        fs::remove(info);
    } else {
        fs::remove_all(topTrash);
    }
}

}  // namespace
}  // namespace velmor::platform
