/*
 * Turns a mount table into a list of drives with a type and a label. Each entry is first
 * classified from its mount point, file system type and device; entries that are not drives are
 * dropped there, before any label is looked up. Labels are read once per table and matched by
 * kernel device name, with a fixed text per type as fallback. ReadMounts applies this to the
 * running process and then discards mount points that are not folders, and DriveOf searches the
 * finished list for the drive holding a path.
 */
#include "platform/Mounts.h"

#include <mntent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace velmor::platform {

namespace {

namespace fs = std::filesystem;

// Types are compared as whole names, so a FUSE variant such as "fuse.sshfs" needs an entry of its
// own.
constexpr std::array kRemoteTypes = {"nfs",   "nfs4",  "cifs",       "smb3",
                                     "smbfs", "sshfs", "fuse.sshfs", "9p",
                                     "afs",   "ceph",  "glusterfs",  "fuse.rclone"};
constexpr std::array kCdTypes = {"iso9660", "udf"};
constexpr std::array kRamTypes = {"tmpfs", "ramfs"};
// Disks that live on a block device; anything else without a device is the kernel's own.
constexpr std::array kDiskTypes = {"ext2",  "ext3",     "ext4",  "xfs",      "btrfs",   "f2fs",
                                   "jfs",   "reiserfs", "zfs",   "bcachefs", "vfat",    "msdos",
                                   "exfat", "ntfs",     "ntfs3", "fuseblk",  "hfsplus", "nilfs2"};
constexpr std::array kSystemFolders = {"/proc", "/sys", "/dev", "/run"};

template <std::size_t N>
bool IsOneOf(const std::string& value, const std::array<const char*, N>& list) {
    return std::any_of(list.begin(), list.end(), [&](const char* item) { return value == item; });
}

// The character after the prefix must be a separator, so "/media2" is not under "/media". The base
// must have no trailing slash; for that reason "/" as base matches only itself, and DriveOf treats
// the root separately.
bool IsUnder(const std::string& path, const std::string& base) {
    return path == base || (path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
                            path[base.size()] == '/');
}

/// Decodes udev's "\x20" escapes in a by-label link name.
std::string DecodeHex(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // "DATA\x20DISK" becomes "DATA DISK": the two digits give one byte, and i += 3 plus the
        // loop's own step passes the four characters. Checking both digits first keeps stoi from
        // throwing; a malformed escape is copied as it is.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
            out += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

// Resolves links so that different names of one device compare equal. If resolving fails, the path
// is only tidied as text, and no file system error is thrown.
std::string Canonical(const fs::path& path) {
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(path, error);
    return (error ? path.lexically_normal() : canonical).string();
}

/// Kernel device name ("sda2") to label, from the link names of the by-label folder: the links
/// all point at the device nodes directly under /dev.
std::vector<std::pair<std::string, std::string>> ReadLabels(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> labels;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code linkError;
        const fs::path target = fs::read_symlink(it->path(), linkError);
        // Entries that are not links are skipped. A target such as "../../sda2" is reduced to
        // "sda2", the name that ReadMountTable compares.
        if (!linkError) {
            labels.emplace_back(target.filename().string(),
                                DecodeHex(it->path().filename().string()));
        }
    }
    return labels;
}

bool IsRemovableDevice(const std::string& device, const std::string& sysBlock) {
    if (device.rfind("/dev/", 0) != 0) {
        return false;
    }
    std::string name = fs::path(Canonical(device)).filename().string();
    // A partition's flag is its disk's: sdb1 -> sdb, mmcblk0p1 -> mmcblk0, nvme0n1p2 -> nvme0n1.
    for (int attempt = 0; attempt < 3 && !name.empty(); ++attempt) {
        std::ifstream flag(sysBlock + "/" + name + "/removable");
        char value = 0;
        // A missing file makes the read fail, which is the sign to try a shorter name.
        if (flag >> value) {
            return value == '1';
        }
        // The name as given is tried first, because a whole disk such as nvme0n1 also ends in a
        // digit. For nvme0n1p2 the first round strips "2", the second strips the "p" that follows
        // a digit, and the third reads the flag of nvme0n1. For sdb1 the second round already
        // finds sdb.
        if (attempt == 0) {
            while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) {
                name.pop_back();
            }
        } else if (name.size() > 1 && name.back() == 'p' &&
                   std::isdigit(static_cast<unsigned char>(name[name.size() - 2]))) {
            name.pop_back();
        } else {
            break;
        }
    }
    return false;
}

/// The drive type of one mount, or nullopt when the mount is not a drive.
std::optional<DriveType> TypeOf(const std::string& device, const std::string& root,
                                const std::string& fsType, const std::string& sysBlock) {
    // Comes before the other tests because the root may be an overlay, which would otherwise be
    // left out.
    if (root == "/") {
        return DriveType::Fixed;
    }
    const bool systemFolder = std::any_of(kSystemFolders.begin(), kSystemFolders.end(),
                                          [&](const char* base) { return IsUnder(root, base); }) &&
                              !IsUnder(root, "/run/media");
    if (systemFolder) {
        return std::nullopt;
    }
    if (IsOneOf(fsType, kRemoteTypes)) {
        return DriveType::Remote;
    }
    if (IsOneOf(fsType, kCdTypes)) {
        return DriveType::CdRom;
    }
    if (IsOneOf(fsType, kRamTypes)) {
        return DriveType::RamDisk;
    }
    const bool onDevice = device.rfind("/dev/", 0) == 0;
    // Tested before the disk types, so that a vfat stick under /media is Removable and not Fixed.
    // The network, CD and RAM tests come earlier still, so an iso9660 disc mounted under
    // /run/media remains a CdRom.
    if (IsUnder(root, "/media") || IsUnder(root, "/run/media") ||
        (onDevice && IsRemovableDevice(device, sysBlock))) {
        return DriveType::Removable;
    }
    // No device path is required here: a zfs mount names a pool and dataset as its source, not a
    // node under /dev.
    if (IsOneOf(fsType, kDiskTypes)) {
        return DriveType::Fixed;
    }
    // squashfs (snaps) and other loop images are packages, not disks.
    if (onDevice && device.rfind("/dev/loop", 0) != 0 && fsType != "squashfs") {
        return DriveType::Unknown;
    }
    return std::nullopt;
}

}  // namespace

std::string DriveFallbackLabel(DriveType type) {
    switch (type) {
        case DriveType::Removable:
            return "リムーバブル ドライブ";
        case DriveType::Fixed:
            return "HDD ドライブ";
        case DriveType::Remote:
            return "ネットワーク ドライブ";
        case DriveType::CdRom:
            return "CD-ROM";
        default:
            return "UNKNOWN DRIVE";
    }
}

std::vector<Drive> ReadMountTable(const std::string& tablePath, const MountSources& sources) {
    // The table is closed on every return; unique_ptr does not call endmntent when opening failed
    // and the pointer is null.
    const std::unique_ptr<FILE, decltype(&endmntent)> table(setmntent(tablePath.c_str(), "r"),
                                                            &endmntent);
    if (!table) {
        return {};
    }
    const auto labels = ReadLabels(sources.byLabelFolder);
    std::vector<Drive> drives;
    // Room for two fields of PATH_MAX bytes, each byte escaped as \ooo at worst.
    std::vector<char> line(4 * 2 * PATH_MAX + 256);
    mntent entry{};
    while (getmntent_r(table.get(), &entry, line.data(), static_cast<int>(line.size())) !=
           nullptr) {
        // The entry's fields point into the line buffer, which the next getmntent_r call
        // overwrites, so they are copied.
        const std::string device = entry.mnt_fsname;
        const std::string root = entry.mnt_dir;
        const std::string fsType = entry.mnt_type;
        if (root.empty() || fsType.empty()) {
            continue;
        }
        const auto type = TypeOf(device, root, fsType, sources.sysBlockFolder);
        if (!type) {
            continue;
        }
        Drive drive{root, {}, *type, device};
        if (device.rfind("/dev/", 0) == 0) {
            // /dev/mapper/x and /dev/disk/by-uuid/y are links to the same kernel names.
            const std::string name = fs::path(Canonical(device)).filename().string();
            // The search does not stop at a match, so if several links name one device the last
            // one read gives the label.
            for (const auto& [labelled, label] : labels) {
                if (labelled == name) {
                    drive.label = label;
                }
            }
        }
        if (drive.label.empty()) {
            drive.label = DriveFallbackLabel(drive.type);
        }
        // A later mount on the same point covers the earlier one, so its data replaces the old
        // entry in place and the list keeps its order.
        auto same = std::find_if(drives.begin(), drives.end(),
                                 [&](const Drive& d) { return d.root == root; });
        if (same != drives.end()) {
            *same = std::move(drive);
        } else {
            drives.push_back(std::move(drive));
        }
    }
    return drives;
}

std::vector<Drive> ReadMounts() {
    std::vector<Drive> drives = ReadMountTable("/proc/self/mounts");
    // Containers bind single files (/etc/hosts) from the host's disk.
    std::erase_if(drives, [](const Drive& drive) {
        struct stat info {};
        // A mount point that stat cannot examine is dropped as well.
        return stat(drive.root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
    });
    return drives;
}

// The result points into drives, so it is valid only while that vector is neither changed nor
// destroyed. With "/", "/home" and "/home/a" mounted, "/home/ab" gives "/home": "/home/a" fails
// the separator test, and the longer root beats "/".
const Drive* DriveOf(const std::vector<Drive>& drives, const std::string& path) {
    const Drive* best = nullptr;
    for (const Drive& drive : drives) {
        const bool contains =
            drive.root == "/" ? !path.empty() && path[0] == '/' : IsUnder(path, drive.root);
        if (contains && (best == nullptr || drive.root.size() > best->root.size())) {
            best = &drive;
        }
    }
    return best;
}

}  // namespace velmor::platform
