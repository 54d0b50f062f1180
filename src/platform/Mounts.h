#pragma once

#include <string>
#include <vector>

// The mounted drives the folder tree offers: mount points read from the kernel's mount table,
// with a type and a label, and without the kernel's own pseudo file systems.

namespace velmor::platform {

/// Kinds of drive, numbered as the settings and icons know them.
enum class DriveType { Unknown = 0, Removable = 2, Fixed = 3, Remote = 4, CdRom = 5, RamDisk = 6 };

struct Drive {
    std::string root;   ///< the mount point, "/" keeps its separator
    std::string label;  ///< the volume label, else a fixed text for the type
    DriveType type = DriveType::Unknown;
    std::string device;  ///< the mounted source as the mount table names it
};

/// Where the labels and the removable flags of block devices are looked up.
struct MountSources {
    std::string byLabelFolder = "/dev/disk/by-label";
    std::string sysBlockFolder = "/sys/block";
};

/// The drives of the mount table file at tablePath (the format of /proc/self/mounts, read with
/// getmntent_r, which decodes the kernel's escapes such as "\040" for a space), in table order;
/// none when the file cannot be read; a mount point mounted again keeps its first place and takes
/// the later mount's data. Pseudo file systems, bind-style mounts of system folders (/proc, /sys,
/// /dev, /run except /run/media) and file systems of unknown type without a block device are left
/// out. "/" is always a fixed drive, whatever it is mounted from (an overlay in containers).
/// A drive whose device has a link in byLabelFolder gets that link's name as label.
std::vector<Drive> ReadMountTable(const std::string& tablePath, const MountSources& sources = {});

/// The drives of /proc/self/mounts whose mount point is a folder.
std::vector<Drive> ReadMounts();

/// The text shown for a drive without a volume label.
std::string DriveFallbackLabel(DriveType type);

/// The drive whose mount point is the deepest one containing path (an absolute path without
/// trailing separator); nullptr when none does.
const Drive* DriveOf(const std::vector<Drive>& drives, const std::string& path);

}  // namespace velmor::platform
