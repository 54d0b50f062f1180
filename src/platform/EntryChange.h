#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/LocalDateTime.h"

// Changing an entry's last-write time and attributes in place. Every function acts on the entry
// named name (a bare name) in the open folder folderFd, itself: a symbolic link is never
// followed. Errors are values (an errno).

namespace velmor::platform {

/// What a path names itself: a symbolic link is a Link whatever it points to; File is every other
/// entry that is not a folder (regular files, pipes, devices, sockets).
enum class EntryKind { Missing, File, Folder, Link };

/// The attributes of one entry, read as the list reads them but with the stored bits apart.
struct EntryAttributes {
    EntryKind kind = EntryKind::Missing;
    /// R: a file or folder (never a link) without its owner's write permission.
    bool readOnly = false;
    /// Every DOS bit of the entry's user.DOSATTRIB; nullopt when it has none, or one that holds
    /// no DOS bits, or the file system keeps no extended attributes.
    std::optional<std::uint32_t> stored;
};

/// The entry itself (lstat, then with withStored its user.DOSATTRIB); kind Missing when there is
/// none.
EntryAttributes ReadEntryAttributes(int folderFd, const std::string& name, bool withStored);

/// Whether a name hides its entry whatever the attributes say (it begins with ".").
inline bool NameIsHidden(std::string_view name) {
    return !name.empty() && name[0] == '.';
}

/// Whether path names a folder (following a link) that a process could make its current folder.
bool CanEnterFolder(const std::string& path);

/// Sets the last-write time of the entry to the local time, to the second, as the time zone gave
/// it on that date. The access time stays. Returns 0, or the errno: EINVAL for a time with no
/// instant on this system, among them a local time that a clock change skips (02:30 on a night
/// the clocks go from 02:00 to 03:00), ENOENT, EPERM (not the owner), EROFS, ... A local time
/// that a clock change repeats is set to one of its two instants.
[[nodiscard]] int SetLastWriteTime(int folderFd, const std::string& name,
                                   const LocalDateTime& time);

/// Gives the entry the read-only state and the stored DOS bits, writing only what differs from
/// what it has.
/// - Read-only takes every write permission away; clearing it gives the owner's back, and the
///   group's and others' as far as the umask lets a new file have them.
/// - storedBits holds the hidden, system and archive bits to keep in user.DOSATTRIB (other bits
///   of it are ignored). A value that is already there gets the read-only bit too, in step with
///   the permissions, as Samba keeps it; any other bit it held is dropped. An entry without one
///   gets one only when a bit is set; the binary part that newer Samba versions write (creation
///   time and the like) is kept.
/// Returns 0, or the errno of the first step that failed, the earlier steps undone as far as
/// possible: EOPNOTSUPP (read-only asked for a link, or no extended attributes on this file
/// system), EPERM (the DOS bits of a link, or not the owner), ENOENT, ... The extended attribute
/// is reached through /proc/self/fd, where a folder descriptor names its folder.
[[nodiscard]] int SetEntryAttributes(int folderFd, const std::string& name, bool readOnly,
                                     std::uint32_t storedBits);

/// The user.DOSATTRIB value that holds bits, made from the value existing (empty: none). Where
/// existing is the text form followed by the structure of version 1 to 5 that newer Samba writes,
/// that structure is kept with its attribute field (and the flag that marks it valid) set to bits
/// and the text before it written as Samba writes it for that version; anything else becomes the
/// text form "0x20" with its terminating NUL.
std::string EncodeDosAttrib(std::string_view existing, std::uint32_t bits);

}  // namespace velmor::platform
