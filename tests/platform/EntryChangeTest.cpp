/*
 * Checks reading and changing an entry's time, read-only state and DOS bits against a real folder.
 * Entries are named relative to an open folder handle, and results are read back with plain system
 * calls, so the code under test does not confirm itself. Failures come back as errno values. Some
 * tests alter the time zone or the umask of the whole process and restore it at their end. Others
 * skip themselves when the file system or the user does not allow what they need.
 */
#include "platform/EntryChange.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FolderHandle.h"
#include "platform/FolderReader.h"
#include "support/TempFolder.h"
#include "support/XattrlessFolder.h"

namespace velmor::platform {
namespace {

using namespace std::string_literals;

// 2002/03/30 17:30:00 in Tokyo, where the tests run.
constexpr std::time_t kStamp = 1017477000;
const LocalDateTime kStampTime{2002, 3, 30, 17, 30, 0, 6};

// Eight different bytes stand where a structure holds data to be preserved, so a lost or shifted
// byte shows up.
const std::string kEightBytes = "\x01\x02\x03\x04\x05\x06\x07\x08"s;

TEST(EncodeDosAttribTest, KeepsSambasStructureAndRewritesTheRest) {
    // A value is a hexadecimal text with its NUL, optionally followed by a structure of
    // little-endian numbers, whose 32-bit fields start at multiples of 4 counted from the start of
    // the value. In the version 3 case the text grows from 4 to 5 bytes: one zero fills byte 5,
    // the version stands at 6 and again at 8, and two zeros bring the flags to 12. In version 4
    // the flags go from 0x10 to 0x11, which marks the attrib as valid.
    struct Case {
        const char* name;
        std::string existing;
        std::uint32_t bits;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"none: the text form", "", 0x20, "0x20\0"s},
        {"text form", "0x2\0"s, 0x21, "0x21\0"s},
        {"text without its NUL", "0x2026", 0x20, "0x20\0"s},
        {"version 5: attrib set, creation time kept",
         "\0\0\x05\0\x05\0\0\0\x11\0\0\0\x20\0\0\0"s + kEightBytes, 0x06,
         "\0\0\x05\0\x05\0\0\0\x11\0\0\0\x06\0\0\0"s + kEightBytes},
        {"version 4 without a valid attrib gets the flag",
         "\0\0\x04\0\x04\0\0\0\x10\0\0\0\x22\0\0\0"s + kEightBytes + kEightBytes, 0x20,
         "\0\0\x04\0\x04\0\0\0\x11\0\0\0\x20\0\0\0"s + kEightBytes + kEightBytes},
        {"version 3: a longer text moves the structure to the next multiple of 4",
         "0x6\0\x03\0\x03\0\x01\0\0\0\x06\0\0\0"s + kEightBytes, 0x20,
         "0x20\0\0\x03\0\x03\0\0\0\x01\0\0\0\x20\0\0\0"s + kEightBytes},
        {"version 1: attrib first", "0x1\0\x01\0\x01\0\x21\0\0\0"s + kEightBytes, 0x02,
         "0x2\0\x01\0\x01\0\x02\0\0\0"s + kEightBytes},
        {"version 2: flags, then attrib", "\0\0\x02\0\x02\0\0\0\x07\0\0\0\x04\0\0\0"s, 0x26,
         "0x26\0\0\x02\0\x02\0\0\0\x07\0\0\0\x26\0\0\0"s},
        {"unknown version: the text form", "0x20\0\x09\0\x09\0"s + kEightBytes, 0x02, "0x2\0"s},
        {"truncated structure: the text form", "0x2\0\x05\0\x05\0\0\0\x01"s, 0x20, "0x20\0"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string encoded = EncodeDosAttrib(c.existing, c.bits);
        EXPECT_EQ(encoded, c.expected);
        // Reading the result back must give the requested bits, whether they come from the text or
        // from the structure.
        EXPECT_EQ(ParseDosAttrib(encoded), c.bits);
    }
}

class EntryChangeTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return folder_.Path() + "/" + name; }

    // Looks at the entry itself and not at what a link points to. On failure the test is marked as
    // failed and a zeroed structure is returned.
    static struct stat Lstat(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
        return st;
    }

    // The raw user.DOSATTRIB of path; nullopt when it has none.
    static std::optional<std::string> RawDosAttrib(const std::string& path) {
        char buffer[256];
        const ssize_t length = lgetxattr(path.c_str(), "user.DOSATTRIB", buffer, sizeof buffer);
        if (length < 0) {
            return std::nullopt;
        }
        return std::string(buffer, static_cast<std::size_t>(length));
    }

    // Tries to store an attribute on a throwaway file, since support depends on where the
    // temporary folder lies. The probe is removed again, so the folder is left as it was.
    bool KeepsUserXattrs() const {
        const std::string probe = folder_.MakeFile("probe");
        const bool kept = lsetxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
        unlink(probe.c_str());
        return kept;
    }

    // The order of these members matters: they are initialized as declared, top_ opens the path of
    // folder_, and fd_ is taken from top_.
    testing::TempFolder folder_;
    const FolderHandle top_{folder_.Path()};
    const int fd_ = top_.Fd();
};

TEST_F(EntryChangeTest, ReadsWhatEachKindOfEntryIs) {
    const std::string file = folder_.MakeFile("file");
    chmod(file.c_str(), 0444);
    folder_.MakeFolder("folder");
    ASSERT_EQ(symlink("file", Path("link").c_str()), 0);

    EXPECT_EQ(ReadEntryAttributes(fd_, "file", false).kind, EntryKind::File);
    EXPECT_TRUE(ReadEntryAttributes(fd_, "file", false).readOnly);
    EXPECT_EQ(ReadEntryAttributes(fd_, "folder", false).kind, EntryKind::Folder);
    EXPECT_FALSE(ReadEntryAttributes(fd_, "folder", false).readOnly);
    // The link, not the read-only file it names.
    EXPECT_EQ(ReadEntryAttributes(fd_, "link", false).kind, EntryKind::Link);
    EXPECT_FALSE(ReadEntryAttributes(fd_, "link", false).readOnly);
    // An entry that does not exist is reported as a kind of its own.
    EXPECT_EQ(ReadEntryAttributes(fd_, "gone", false).kind, EntryKind::Missing);

    EXPECT_TRUE(CanEnterFolder(Path("folder")));
    EXPECT_FALSE(CanEnterFolder(file));
    EXPECT_FALSE(CanEnterFolder(Path("gone")));
}

TEST_F(EntryChangeTest, StampsTheLastWriteTimeOnlyOfTheEntryItself) {
    const std::string file = folder_.MakeFile("file", 1000000000);
    const std::string target = folder_.MakeFile("target", 1000000000);
    ASSERT_EQ(symlink("target", Path("link").c_str()), 0);
    // Gives the link itself an old time, so that a later change to it can be told from a change to
    // its target.
    const timespec linkTimes[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path("link").c_str(), linkTimes, AT_SYMLINK_NOFOLLOW), 0);

    ASSERT_EQ(SetLastWriteTime(fd_, "file", kStampTime), 0);
    EXPECT_EQ(Lstat(file).st_mtim.tv_sec, kStamp);
    EXPECT_EQ(Lstat(file).st_mtim.tv_nsec, 0);
    // The time of last access must survive, although the system call sets both times together.
    EXPECT_EQ(Lstat(file).st_atim.tv_sec, 1000000000);

    ASSERT_EQ(SetLastWriteTime(fd_, "link", kStampTime), 0);
    EXPECT_EQ(Lstat(Path("link")).st_mtim.tv_sec, kStamp);
    EXPECT_EQ(Lstat(target).st_mtim.tv_sec, 1000000000);

    EXPECT_EQ(SetLastWriteTime(fd_, "gone", kStampTime), ENOENT);
}

TEST_F(EntryChangeTest, ALocalTimeThatAClockChangeSkipsIsRefused) {
    // Central European rules without the time zone database: 02:00 becomes 03:00 on the last
    // Sunday of March, 03:00 becomes 02:00 on the last Sunday of October.
    const char* saved = std::getenv("TZ");
    // Copied, because the pointer from getenv may no longer be valid once setenv has replaced the
    // variable.
    const std::string keep = saved != nullptr ? saved : "";
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    const std::string file = folder_.MakeFile("file", 1000000000);

    // On this day the clock jumps from 02:00 to 03:00, so 02:30 never occurs. The call refuses it
    // and leaves the old time, where mktime would quietly pick a nearby one.
    EXPECT_EQ(SetLastWriteTime(fd_, "file", {2021, 3, 28, 2, 30, 0, 0}), EINVAL);
    EXPECT_EQ(Lstat(file).st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(SetLastWriteTime(fd_, "file", {2021, 3, 28, 3, 0, 0, 0}), 0);
    EXPECT_EQ(Lstat(file).st_mtim.tv_sec, 1616893200);  // 01:00 UTC
    // Two seconds before the jump, still winter time, so the result is 2 less than the one above.
    EXPECT_EQ(SetLastWriteTime(fd_, "file", {2021, 3, 28, 1, 59, 58, 0}), 0);
    EXPECT_EQ(Lstat(file).st_mtim.tv_sec, 1616893198);
    // A repeated hour names two instants, and either is that local time.
    EXPECT_EQ(SetLastWriteTime(fd_, "file", {2021, 10, 31, 2, 30, 0, 0}), 0);
    // 02:30 in summer time is 00:30 UTC and in winter time 01:30 UTC, which are 3600 seconds
    // apart.
    EXPECT_TRUE(Lstat(file).st_mtim.tv_sec == 1635640200 ||
                Lstat(file).st_mtim.tv_sec == 1635643800);

    // The time zone belongs to the whole process. Without restoring it and calling tzset again,
    // later tests would run under the Central European rules.
    if (saved != nullptr) {
        setenv("TZ", keep.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST_F(EntryChangeTest, ReadOnlyTakesEveryWriteBitAndGivesBackWhatTheUmaskAllows) {
    // Setting removes 0222 from the mode. Clearing adds 0222 less the bits of the umask: 002
    // leaves 0220, so 0444 becomes 0664, and 077 leaves 0200, so 0500 becomes 0700. Bits already
    // set are kept even where the umask would not grant them.
    struct Case {
        const char* name;
        mode_t umask;
        mode_t before;
        bool readOnly;
        mode_t after;
    };
    const std::vector<Case> cases = {
        {"set", 022, 0644, true, 0444},
        {"set takes the group's and others' too", 022, 0666, true, 0444},
        {"clear gives the owner's back", 022, 0444, false, 0644},
        {"clear with a group umask", 002, 0444, false, 0664},
        {"clear never more than the umask allows", 077, 0500, false, 0700},
        {"clear keeps what is already writable", 022, 0464, false, 0664},
        {"unchanged", 022, 0640, false, 0640},
        {"set-user-id kept", 022, 04755, true, 04555},
    };
    const mode_t saved = umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        umask(c.umask);
        // The case name doubles as the file name, so it must be unique in the table and contain no
        // slash.
        const std::string file = folder_.MakeFile(c.name);
        // chmod is not subject to the umask, so the file starts with exactly the mode in the
        // table.
        ASSERT_EQ(chmod(file.c_str(), c.before), 0);
        EXPECT_EQ(SetEntryAttributes(fd_, c.name, c.readOnly, 0), 0);
        EXPECT_EQ(Lstat(file).st_mode & 07777, c.after);
        EXPECT_EQ(ReadEntryAttributes(fd_, c.name, true).readOnly, c.readOnly);
    }
    umask(saved);
}

TEST_F(EntryChangeTest, WritesTheDosBitsOnlyWhereTheyChange) {
    if (!KeepsUserXattrs()) {
        GTEST_SKIP() << "the temporary folder keeps no user extended attributes";
    }
    const std::string version5 = "\0\0\x05\0\x05\0\0\0\x11\0\0\0\x20\0\0\0"s + kEightBytes;
    // A missing value differs from an empty one, hence the optional. The row with "0x20" and no
    // NUL shows that equal bits are not written again, for a rewrite would add the NUL. An
    // existing value has its 0x1 bit adjusted to the read-only state, while read-only alone does
    // not create a value. Of 0xFFFF only 0x02, 0x04 and 0x20 remain, which makes 0x26.
    struct Case {
        const char* name;
        std::optional<std::string> before;
        bool readOnly;
        std::uint32_t bits;
        std::optional<std::string> after;
    };
    const std::vector<Case> cases = {
        {"nothing to store: none made", std::nullopt, false, 0, std::nullopt},
        {"read-only alone: none made", std::nullopt, true, 0, std::nullopt},
        {"archive", std::nullopt, false, dos::kArchive, "0x20\0"s},
        {"hidden and system", std::nullopt, false, dos::kHidden | dos::kSystem, "0x6\0"s},
        {"the same bits: not rewritten", "0x20"s, false, dos::kArchive, "0x20"s},
        {"other bits dropped", "0x2020\0"s, false, dos::kArchive, "0x20\0"s},
        {"read-only kept in step", "0x20\0"s, true, dos::kArchive, "0x21\0"s},
        {"read-only cleared in step", "0x21\0"s, false, dos::kArchive, "0x20\0"s},
        {"all cleared", "0x22\0"s, false, 0, "0x0\0"s},
        {"folder bit dropped", "0x10\0"s, false, 0, "0x0\0"s},
        {"only hidden, system and archive are taken", std::nullopt, false, 0xFFFF, "0x26\0"s},
        {"Samba's structure kept", version5, false, dos::kHidden,
         "\0\0\x05\0\x05\0\0\0\x11\0\0\0\x02\0\0\0"s + kEightBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder_.MakeFile(c.name);
        if (c.before) {
            ASSERT_EQ(
                lsetxattr(file.c_str(), "user.DOSATTRIB", c.before->data(), c.before->size(), 0),
                0);
        }
        EXPECT_EQ(SetEntryAttributes(fd_, c.name, c.readOnly, c.bits), 0);
        EXPECT_EQ(RawDosAttrib(file), c.after);
        EXPECT_EQ(ReadEntryAttributes(fd_, c.name, true).readOnly, c.readOnly);
        if (c.after) {
            EXPECT_EQ(ReadEntryAttributes(fd_, c.name, true).stored, ParseDosAttrib(*c.after));
        }
    }
}

TEST_F(EntryChangeTest, TheOwnerOfAReadOnlyFileMayStillChangeItsDosBits) {
    // Linux asks for write permission to change a user extended attribute, which the owner of a
    // read-only file lacks; root does not, so the owner here is an ordinary user.
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    if (!KeepsUserXattrs()) {
        GTEST_SKIP() << "the temporary folder keeps no user extended attributes";
    }
    constexpr uid_t kNobody = 65534;
    const std::string file = folder_.MakeFile("file");
    // The folder changes hands too, so that the other user can reach the file in it.
    ASSERT_EQ(chown(folder_.Path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    // Giving up root cannot be undone within the process, so a child does it and reports through
    // its exit status.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first: after setuid the process would no longer be allowed to change it.
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            _exit(2);
        }
        // _exit leaves without running destructors, which could remove the temporary folder under
        // the parent. Status 1 means that the call failed, 2 that the user could not be changed.
        _exit(SetEntryAttributes(fd_, "file", true, dos::kArchive) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The new value lacks the 0x1 bit although the file is read-only; the permissions already say
    // so.
    EXPECT_EQ(RawDosAttrib(file), "0x20\0"s);
    // Whatever write permission was needed in between is gone again.
    EXPECT_EQ(Lstat(file).st_mode & 07777, 0444u);
}

TEST_F(EntryChangeTest, ALinkHasNeitherPermissionsNorDosBits) {
    const std::string target = folder_.MakeFile("target");
    const std::string link = Path("link");
    ASSERT_EQ(symlink("target", link.c_str()), 0);
    // Remembered to show that a refused change to the link did not reach the file behind it.
    const mode_t targetMode = Lstat(target).st_mode;

    EXPECT_EQ(SetEntryAttributes(fd_, "link", false, 0), 0) << "nothing to change";
    // Linux has no permissions of their own for links and allows no user attributes on them, which
    // gives two different errors. Both have to be passed on.
    EXPECT_EQ(SetEntryAttributes(fd_, "link", true, 0), EOPNOTSUPP);
    EXPECT_EQ(SetEntryAttributes(fd_, "link", false, dos::kArchive), EPERM);
    EXPECT_EQ(Lstat(target).st_mode, targetMode);
    EXPECT_EQ(RawDosAttrib(target), std::nullopt);
    EXPECT_EQ(SetEntryAttributes(fd_, "gone", false, 0), ENOENT);
}

TEST_F(EntryChangeTest, AFileSystemWithoutExtendedAttributesRefusesOnlyTheDosBits) {
    const testing::XattrlessFolder ramfs(folder_.MakeFolder("ramfs"));
    // Mounting normally needs root; an empty path tells that it did not work.
    if (ramfs.Path().empty()) {
        GTEST_SKIP() << "cannot mount a file system without extended attributes here";
    }
    const std::string file = folder_.MakeFile("ramfs/file");
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    // Opened after the mount, because a handle taken earlier would stand for the folder beneath
    // it.
    const FolderHandle folder(ramfs.Path());
    const int fd = folder.Fd();

    EXPECT_EQ(SetEntryAttributes(fd, "file", false, dos::kArchive), ENOTSUP);
    EXPECT_EQ(Lstat(file).st_mode & 07777, 0644u);
    // The DOS bits are written before read-only is made: nothing changes when they are refused.
    EXPECT_EQ(SetEntryAttributes(fd, "file", true, dos::kHidden), ENOTSUP);
    EXPECT_EQ(Lstat(file).st_mode & 07777, 0644u);
    // Read-only without DOS bits needs no attribute, so it succeeds here.
    EXPECT_EQ(SetEntryAttributes(fd, "file", true, 0), 0);
    EXPECT_EQ(Lstat(file).st_mode & 07777, 0444u);
    // The file is 0444 by now, so write permission has to be granted before the attribute can be
    // tried. When that is refused, the old mode must return.
    EXPECT_EQ(SetEntryAttributes(fd, "file", false, dos::kArchive), ENOTSUP);
    EXPECT_EQ(Lstat(file).st_mode & 07777, 0444u) << "made writable, then put back";
    // The time depends neither on extended attributes nor on write permission for the owner.
    EXPECT_EQ(SetLastWriteTime(fd, "file", kStampTime), 0);
    EXPECT_EQ(Lstat(file).st_mtim.tv_sec, kStamp);
}

}  // namespace
}  // namespace velmor::platform
