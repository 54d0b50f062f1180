/*
 * Feeds made-up mount tables to ReadMountTable and checks which mounts become drives, with what
 * type and label. The fixture replaces the system's by-label and block folders through
 * MountSources, so no real disk has a say in labels or removable flags. Tests write a table with
 * Read and compare the drives in table order. The last test needs no table: it hands DriveOf a
 * list of its own and checks which mount a path belongs to.
 */
#include "platform/Mounts.h"

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace velmor::platform {
namespace {

// A mount table as a desktop machine shows it, with a by-label folder and a /sys/block of its
// own: sda is a fixed disk, sdb a USB stick, mmcblk0 a card reader.
class MountsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sources_.byLabelFolder = folder_.MakeFolder("by-label");
        sources_.sysBlockFolder = folder_.MakeFolder("block");
        // Link targets come in relative and absolute form, and both must lead to the device in the
        // table: ROOT belongs to /dev/sda2, USBSTICK to /dev/sdb1. In link names a space is
        // written \x20, unlike the octal \040 of the mount table.
        Label("ROOT", "../../sda2");
        Label("USBSTICK", "/dev/sdb1");
        Label("My\\x20Data", "../../sda3");
        Flag("sda", '0');
        Flag("sdb", '1');
        Flag("mmcblk0", '1');
    }
    void Label(const std::string& name, const std::string& target) const {
        // symlink doesn't check its target, so the devices needn't exist. A failed ASSERT returns
        // from this helper only, but gtest then skips the test body, as the failure happened
        // during SetUp.
        ASSERT_EQ(symlink(target.c_str(), (sources_.byLabelFolder + "/" + name).c_str()), 0);
    }
    void Flag(const std::string& disk, char value) const {
        // The flag belongs to the whole disk, while the table names partitions: /dev/sdb1 has to
        // be looked up as sdb, and /dev/mmcblk0p1 as mmcblk0.
        folder_.MakeFile("block/" + disk + "/removable", 0, std::string(1, value) + "\n");
    }
    std::vector<Drive> Read(const std::string& table) const {
        return ReadMountTable(folder_.MakeFile("mounts", 0, table), sources_);
    }

    testing::TempFolder folder_;
    MountSources sources_;
};

TEST_F(MountsTest, TypesLabelsAndLeftOutMounts) {
    const std::string table =
        "proc /proc proc rw,relatime 0 0\n"
        "sysfs /sys sysfs rw 0 0\n"
        "devtmpfs /dev devtmpfs rw 0 0\n"
        "tmpfs /dev/shm tmpfs rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "tmpfs /run/user/1000 tmpfs rw 0 0\n"
        "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
        "/dev/sda2 / ext4 rw 0 0\n"
        "/dev/sda3 /srv/my\\040data xfs rw 0 0\n"
        "/dev/sda4 /home btrfs rw 0 0\n"
        "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
        "overlay /var/lib/docker/overlay2/x/merged overlay rw 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n"
        "/dev/sdb1 /media/me/USBSTICK vfat rw 0 0\n"
        "/dev/mmcblk0p1 /mnt/card exfat rw 0 0\n"
        "/dev/sdc1 /run/media/me/DISK ext4 rw 0 0\n"
        "/dev/sr0 /media/me/DVD iso9660 ro 0 0\n"
        "srv:/export /mnt/nfs nfs4 rw 0 0\n"
        "//srv/pub /mnt/pub cifs rw 0 0\n"
        "me@host:/ /mnt/ssh fuse.sshfs rw 0 0\n"
        "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw 0 0\n"
        "/dev/sdd1 /mnt/odd weirdfs rw 0 0\n"
        "none /mnt/ram ramfs rw 0 0\n";
    struct Expected {
        const char* root;
        const char* label;
        DriveType type;
    };
    // Of the 23 mounts 13 remain, in table order. The tmpfs on /tmp stays while those on /dev/shm,
    // /run and /run/user/1000 go, so the mount point counts as well as the file system. sdc has no
    // removable flag here; its place under /run/media makes it removable. sda4 has no label and
    // gets the general name of its type.
    const std::vector<Expected> expected = {
        {"/", "ROOT", DriveType::Fixed},
        {"/srv/my data", "My Data", DriveType::Fixed},
        {"/home", "HDD ドライブ", DriveType::Fixed},
        {"/tmp", "UNKNOWN DRIVE", DriveType::RamDisk},
        {"/media/me/USBSTICK", "USBSTICK", DriveType::Removable},
        {"/mnt/card", "リムーバブル ドライブ", DriveType::Removable},
        {"/run/media/me/DISK", "リムーバブル ドライブ", DriveType::Removable},
        {"/media/me/DVD", "CD-ROM", DriveType::CdRom},
        {"/mnt/nfs", "ネットワーク ドライブ", DriveType::Remote},
        {"/mnt/pub", "ネットワーク ドライブ", DriveType::Remote},
        {"/mnt/ssh", "ネットワーク ドライブ", DriveType::Remote},
        {"/mnt/odd", "UNKNOWN DRIVE", DriveType::Unknown},
        {"/mnt/ram", "UNKNOWN DRIVE", DriveType::RamDisk},
    };
    const auto drives = Read(table);
    // Must be an ASSERT: with fewer drives than expected the loop below would read past the end of
    // the vector.
    ASSERT_EQ(drives.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].root);
        EXPECT_EQ(drives[i].root, expected[i].root);
        EXPECT_EQ(drives[i].label, expected[i].label);
        EXPECT_EQ(drives[i].type, expected[i].type);
    }
}

TEST_F(MountsTest, RootOfAContainerIsFixedAndAMountOverAnotherReplacesIt) {
    // An overlay is left out elsewhere, but as the root it is the only disk a container has. Of
    // the two mounts on /data only the later is visible to users of the path, so its type and
    // label count.
    const auto drives = Read(
        "overlay / overlay rw 0 0\n"
        "/dev/sda4 /data ext4 rw 0 0\n"
        "/dev/sdb1 /data vfat rw 0 0\n");
    ASSERT_EQ(drives.size(), 2U);
    EXPECT_EQ(drives[0].type, DriveType::Fixed);
    EXPECT_EQ(drives[0].label, "HDD ドライブ");
    EXPECT_EQ(drives[1].root, "/data");
    EXPECT_EQ(drives[1].type, DriveType::Removable);
    EXPECT_EQ(drives[1].label, "USBSTICK");
}

TEST_F(MountsTest, TheKernelsEscapesAreDecodedAndAMissingTableHasNoDrives) {
    const auto drives = Read(
        "# a comment line\n"
        "/dev/sda3 /mnt/tab\\011new\\012line\\134back\\040space xfs rw 0 0\n");
    ASSERT_EQ(drives.size(), 1U);
    EXPECT_EQ(drives[0].root, "/mnt/tab\tnew\nline\\back space");
    EXPECT_TRUE(ReadMountTable(folder_.Path() + "/none", sources_).empty());
}

TEST_F(MountsTest, DriveOfIsTheDeepestMountContainingThePath) {
    const std::vector<Drive> drives = {
        {"/", "", DriveType::Fixed, ""},
        {"/media/usb", "", DriveType::Removable, ""},
        {"/media/usb/inner", "", DriveType::Fixed, ""},
    };
    // A bare prefix test would put /media/usb2/x on /media/usb. The prefix must end at a slash or
    // at the end of the path, and the longest such root wins.
    struct Case {
        const char* name;
        const char* path;
        const char* root;
    } cases[] = {
        {"root", "/", "/"},
        {"plain folder", "/home/me", "/"},
        {"the mount point itself", "/media/usb", "/media/usb"},
        {"inside the mount", "/media/usb/photos", "/media/usb"},
        {"sibling sharing the prefix", "/media/usb2/x", "/"},
        {"nested mount", "/media/usb/inner/a", "/media/usb/inner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Drive* drive = DriveOf(drives, c.path);
        ASSERT_NE(drive, nullptr);
        EXPECT_EQ(drive->root, c.root);
    }
    EXPECT_EQ(DriveOf(drives, "relative"), nullptr);
}

}  // namespace
}  // namespace velmor::platform
