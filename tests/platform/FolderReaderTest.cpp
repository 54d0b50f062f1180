#include "platform/FolderReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace velmor::platform {
namespace {

using namespace std::string_literals;

// Samba's values as its NDR code lays them out: the hex text with its NUL, the version aligned
// to 2, the level, the info structure aligned to 4.
const std::string kVersion5Archive =  // empty hex text, valid_flags ATTRIB|CREATE_TIME, attrib 0x20
    "\0\0\x05\0\x05\0\0\0\x11\0\0\0\x20\0\0\0\x01\x02\x03\x04\x05\x06\x07\x08"s;
const std::string kVersion3HiddenSystem =  // "0x6", valid_flags ATTRIB, attrib 0x06, sizes...
    "0x6\0\x03\0\x03\0\x01\0\0\0\x06\0\0\0"s + std::string(32, '\0');

TEST(ParseDosAttribTest, ReadsTheTextAndTheBinaryForms) {
    struct Case {
        const char* name;
        std::string value;
        std::optional<std::uint32_t> expected;
    };
    const std::vector<Case> cases = {
        {"hex text with its NUL", "0x20\0"s, 0x20},
        {"hex text without NUL", "0x26", 0x26},
        {"upper-case hex digits", "0X2A\0"s, 0x2A},
        {"version 5, empty text", kVersion5Archive, 0x20},
        {"version 3 after its text", kVersion3HiddenSystem, 0x06},
        {"version 1: attrib first", "0x1\0\x01\0\x01\0\x21\0\0\0"s, 0x21},
        {"version 2: flags, then attrib", "\0\0\x02\0\x02\0\0\0\0\0\0\0\x04\0\0\0"s, 0x04},
        {"version 4 without a valid attrib", "\0\0\x04\0\x04\0\0\0\x10\0\0\0\x22\0\0\0"s,
         std::nullopt},
        {"truncated info falls back to the text", "0x2\0\x05\0\x05\0\0\0\x01"s, 0x02},
        {"unknown version falls back to the text", "0x20\0\x09\0\x09\0"s, 0x20},
        {"no text, no info", "\0"s, std::nullopt},
        {"not hex", "hidden", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseDosAttrib(c.value), c.expected);
    }
}

struct Seen {
    EntryStatus status;
    int count = 0;
};

std::map<std::string, Seen> ReadAll(FolderReader& reader) {
    std::map<std::string, Seen> seen;
    std::string_view name;
    EntryStatus status;
    while (reader.Next(name, status)) {
        Seen& s = seen[std::string(name)];
        s.status = status;
        ++s.count;
    }
    return seen;
}

class FolderReaderTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return folder_.Path() + "/" + name; }

    // Sets user.DOSATTRIB; false when this file system keeps no user attributes.
    bool SetDosAttrib(const std::string& name, const std::string& value) const {
        if (lsetxattr(Path(name).c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) == 0) {
            return true;
        }
        EXPECT_EQ(errno, ENOTSUP) << name;
        return false;
    }

    // A file with a time and a size, a read-only one, a folder, a dot file, a link to the folder
    // and a dangling link.
    void MakeEntriesOfEveryKind() const {
        // 2009-05-19 08:07:43 in Tokyo.
        folder_.MakeFile("a.txt", 1242688063, "hello");
        folder_.MakeFile("read-only.txt");
        ASSERT_EQ(chmod(Path("read-only.txt").c_str(), 0444), 0);
        folder_.MakeFolder("sub");
        folder_.MakeFile(".dotfile");
        ASSERT_EQ(symlink("sub", Path("link-to-sub").c_str()), 0);
        ASSERT_EQ(symlink("nothing", Path("dangling").c_str()), 0);
    }

    // Files f0, f1, ... in folder (relative, "" for the temporary folder itself), each of its
    // number plus one bytes (sparse: nothing is written), so that a status tells whose it is.
    void MakeSizedFiles(const std::string& folder, int count) const {
        const std::string path = folder.empty() ? folder_.Path() : folder_.MakeFolder(folder);
        for (int i = 0; i < count; ++i) {
            const std::string file = path + "/f" + std::to_string(i);
            const int fd = open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0) << file;
            ASSERT_EQ(ftruncate(fd, i + 1), 0);
            close(fd);
        }
    }

    testing::TempFolder folder_;
};

// The size MakeSizedFiles gave the file name.
std::uint64_t SizeOf(std::string_view name) {
    return std::stoull(std::string(name.substr(1))) + 1;
}

// Reads up to count entries (all with -1), checking each one's status against its name.
std::vector<std::string> ReadSized(FolderReader& reader, int count = -1) {
    std::vector<std::string> names;
    std::string_view name;
    EntryStatus status;
    while (count-- != 0 && reader.Next(name, status)) {
        if (name.substr(0, 1) == "f") {
            EXPECT_EQ(status.size, SizeOf(name)) << name;
        }
        names.emplace_back(name);
    }
    return names;
}

// The names of the folder at path in the order readdir gives them.
std::vector<std::string> ReaddirOrder(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) {
        ADD_FAILURE() << path;
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    return names;
}

TEST_F(FolderReaderTest, GivesEachEntryOnceWithItsOwnStatus) {
    MakeEntriesOfEveryKind();
    const int fd = open(Path("huge").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 5'000'000'000), 0);  // sparse: no space taken
    close(fd);

    FolderReader reader = FolderReader::Open(folder_.Path(), true);
    ASSERT_TRUE(reader.IsOpen());
    const auto seen = ReadAll(reader);
    EXPECT_EQ(reader.Error(), 0);

    ASSERT_EQ(seen.size(), 7u);
    for (const auto& [name, s] : seen) {
        SCOPED_TRACE(name);
        EXPECT_EQ(s.count, 1);
    }
    const EntryStatus& a = seen.at("a.txt").status;
    EXPECT_FALSE(a.isFolder);
    EXPECT_EQ(a.size, 5u);
    EXPECT_EQ(a.modified, 1242688063);
    EXPECT_EQ(a.attributes, 0u);
    EXPECT_EQ(seen.at("read-only.txt").status.attributes, dos::kReadOnly);
    EXPECT_TRUE(seen.at("sub").status.isFolder);
    EXPECT_EQ(seen.at("sub").status.attributes, dos::kFolder);
    EXPECT_EQ(seen.at(".dotfile").status.attributes, dos::kHidden);
    EXPECT_FALSE(seen.at("link-to-sub").status.isFolder);
    EXPECT_EQ(seen.at("link-to-sub").status.attributes, 0u);
    EXPECT_EQ(seen.at("link-to-sub").status.size, 3u);  // the link's own size
    EXPECT_FALSE(seen.at("dangling").status.isFolder);
    EXPECT_EQ(seen.at("huge").status.size, 5'000'000'000u);
}

TEST_F(FolderReaderTest, WithoutLstatAnEntryKeepsItsKindAndDosLetters) {
    MakeEntriesOfEveryKind();
    folder_.MakeFolder("sub/inner");
    folder_.MakeFile("sub/.dotfile");
    folder_.MakeFile("dos-hidden");
    const bool withDos = SetDosAttrib("dos-hidden", "0x2\0"s);

    FolderReader full = FolderReader::Open(folder_.Path(), true);
    FolderReader kindOnly = FolderReader::Open(folder_.Path(), true, Lstat::WhereKindUnknown);
    const auto expected = ReadAll(full);
    const auto seen = ReadAll(kindOnly);
    FolderReader fullSub = full.OpenSubfolder("sub");
    FolderReader kindOnlySub = kindOnly.OpenSubfolder("sub");
    const auto expectedSub = ReadAll(fullSub);
    const auto seenSub = ReadAll(kindOnlySub);
    for (const auto* pair : {&expected, &seen, &expectedSub, &seenSub}) {
        ASSERT_FALSE(pair->empty());
    }
    ASSERT_EQ(seen.size(), expected.size());
    ASSERT_EQ(seenSub.size(), expectedSub.size());
    auto check = [](const std::map<std::string, Seen>& kinds,
                    const std::map<std::string, Seen>& statuses) {
        for (const auto& [name, s] : statuses) {
            SCOPED_TRACE(name);
            const EntryStatus& status = kinds.at(name).status;
            EXPECT_EQ(status.isFolder, s.status.isFolder);
            // Everything but R, which is the owner's write permission from the lstat.
            EXPECT_EQ(status.attributes, s.status.attributes & ~dos::kReadOnly);
            EXPECT_EQ(status.size, 0u);
            EXPECT_EQ(status.modified, 0);
        }
    };
    check(seen, expected);
    check(seenSub, expectedSub);
    EXPECT_EQ(seenSub.at(".dotfile").status.attributes, dos::kHidden);
    EXPECT_EQ(seen.at("sub").status.attributes, dos::kFolder);
    if (withDos) {
        EXPECT_EQ(seen.at("dos-hidden").status.attributes, dos::kHidden);
    }
}

TEST_F(FolderReaderTest, TakesHiddenSystemAndArchiveFromTheDosAttribute) {
    folder_.MakeFile("text-form");
    folder_.MakeFile("binary-form");
    folder_.MakeFolder("folder-form");
    folder_.MakeFile("plain");
    if (!SetDosAttrib("text-form", "0x27\0"s)) {
        GTEST_SKIP() << "the temporary folder keeps no user extended attributes";
    }
    ASSERT_TRUE(SetDosAttrib("binary-form", kVersion5Archive));
    ASSERT_TRUE(SetDosAttrib("folder-form", kVersion3HiddenSystem));

    FolderReader reader = FolderReader::Open(folder_.Path(), true);
    const auto seen = ReadAll(reader);
    // The read-only bit of the attribute counts for nothing: R is the owner's write permission.
    EXPECT_EQ(seen.at("text-form").status.attributes, dos::kHidden | dos::kSystem | dos::kArchive);
    EXPECT_EQ(seen.at("binary-form").status.attributes, dos::kArchive);
    EXPECT_EQ(seen.at("folder-form").status.attributes, dos::kFolder | dos::kHidden | dos::kSystem);
    EXPECT_EQ(seen.at("plain").status.attributes, 0u);

    FolderReader withoutDos = FolderReader::Open(folder_.Path(), false);
    EXPECT_EQ(ReadAll(withoutDos).at("text-form").status.attributes, 0u);
    EXPECT_EQ(ReadDosAttrib(Path("binary-form")), 0x20u);
    EXPECT_EQ(ReadDosAttrib(Path("plain")), std::nullopt);
}

TEST_F(FolderReaderTest, OpeningFailsWithTheReasonAsAValue) {
    folder_.MakeFile("file");
    folder_.MakeFolder("sub/inner");
    ASSERT_EQ(symlink("sub", Path("link").c_str()), 0);

    struct Case {
        const char* name;
        std::string path;
        int expected;
    };
    const std::vector<Case> cases = {
        {"a folder", Path("sub"), 0},
        {"a link to a folder, as the user names it", Path("link"), 0},
        {"nothing there", Path("missing"), ENOENT},
        {"a file", Path("file"), ENOTDIR},
        {"below a file", Path("file/x"), ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FolderAccessError(c.path), c.expected);
        const FolderReader reader = FolderReader::Open(c.path, true);
        EXPECT_EQ(reader.IsOpen(), c.expected == 0);
        EXPECT_EQ(reader.Error(), c.expected);
    }

    FolderReader parent = FolderReader::Open(folder_.Path(), true);
    EXPECT_TRUE(parent.OpenSubfolder("sub").IsOpen());
    // A subfolder is never entered through a link.
    const FolderReader throughLink = parent.OpenSubfolder("link");
    EXPECT_FALSE(throughLink.IsOpen());
    EXPECT_NE(throughLink.Error(), 0);
    EXPECT_EQ(parent.OpenSubfolder("missing").Error(), ENOENT);
    std::string_view name;
    EntryStatus status;
    FolderReader missing = parent.OpenSubfolder("missing");
    EXPECT_FALSE(missing.Next(name, status));
}

TEST_F(FolderReaderTest, ALargeFolderComesWholeInTheFileSystemsOrder) {
    // Enough entries for the statuses to be read ahead on other threads many times over.
    MakeSizedFiles("", 6000);
    MakeSizedFiles("sub", 300);

    FolderReader reader = FolderReader::Open(folder_.Path(), true);
    EXPECT_EQ(ReadSized(reader), ReaddirOrder(folder_.Path()));
    EXPECT_EQ(reader.Error(), 0);

    // A subfolder read in full while its parent is half read, and a reader left after a few
    // entries, take nothing from the parent.
    FolderReader parent = FolderReader::Open(folder_.Path(), true);
    std::vector<std::string> parentNames = ReadSized(parent, 100);
    {
        FolderReader left = FolderReader::Open(folder_.Path(), false);
        EXPECT_EQ(ReadSized(left, 3).size(), 3u);
    }
    FolderReader sub = parent.OpenSubfolder("sub");
    EXPECT_EQ(ReadSized(sub), ReaddirOrder(Path("sub")));
    for (const std::string& name : ReadSized(parent)) {
        parentNames.push_back(name);
    }
    EXPECT_EQ(parentNames, ReaddirOrder(folder_.Path()));
}

TEST_F(FolderReaderTest, AnEntryRemovedBeforeItsStatusIsReadIsSkipped) {
    constexpr int kFiles = 3000;
    MakeSizedFiles("", kFiles);
    FolderReader reader = FolderReader::Open(folder_.Path(), true);
    // The folder's first names are read with the first entry; the files go after it.
    std::vector<std::string> names = ReadSized(reader, 1);
    ASSERT_EQ(names.size(), 1u);
    for (int i = 0; i < kFiles; ++i) {
        ASSERT_EQ(unlink(Path("f" + std::to_string(i)).c_str()), 0);
    }
    // What still comes had its status read before; ReadSized checks each one's size.
    for (const std::string& name : ReadSized(reader)) {
        names.push_back(name);
    }
    EXPECT_EQ(reader.Error(), 0);
    EXPECT_LT(names.size(), static_cast<std::size_t>(kFiles));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

TEST_F(FolderReaderTest, WithoutLstatAnEntryRemovedBeforeItsAttributeReadIsSkipped) {
    constexpr int kFiles = 3000;
    MakeSizedFiles("", kFiles);
    if (!SetDosAttrib("f0", "0x20\0"s)) {
        GTEST_SKIP() << "the temporary folder keeps no user extended attributes";
    }
    FolderReader reader = FolderReader::Open(folder_.Path(), true, Lstat::WhereKindUnknown);
    std::string_view name;
    EntryStatus status;
    ASSERT_TRUE(reader.Next(name, status));
    for (int i = 0; i < kFiles; ++i) {
        ASSERT_EQ(unlink(Path("f" + std::to_string(i)).c_str()), 0);
    }
    std::size_t count = 1;
    while (reader.Next(name, status)) {
        ++count;
    }
    EXPECT_EQ(reader.Error(), 0);
    EXPECT_LT(count, static_cast<std::size_t>(kFiles));
}

}  // namespace
}  // namespace velmor::platform
