#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/LocalDateTime.h"

namespace velmor::platform {

/// Creates the folder at path and its missing parents (mode 0700 for the ones made); 0 when
/// path is a folder afterwards, else the errno (ENOTDIR when path is something else).
[[nodiscard]] int MakeFolders(const std::string& path);

/// Whether a directory entry (file, folder or symbolic link itself) exists at path.
bool EntryExists(const std::string& path);

/// Whether path is "/" or a folder on another device than its parent folder (the top of a
/// mounted file system). False when either cannot be read.
bool IsMountPoint(const std::string& path);

/// path made absolute against the current folder, as text: links and ".." are not resolved.
/// An absolute path and "" come back as they are, and so does a relative one when the current
/// folder cannot be told.
std::string AbsolutePath(const std::string& path);

/// The absolute path of path with every symbolic link, "." and ".." resolved (realpath); nullopt
/// when a component does not exist or cannot be searched.
std::optional<std::string> RealPath(const std::string& path);

/// The local time now, to the second.
LocalDateTime LocalNow();

/// seconds since the epoch as local time, with the seconds rounded down to even as the
/// two-second date stamps read them; nullopt when the C library cannot convert it.
std::optional<LocalDateTime> ToLocalDateTime(std::int64_t seconds);

/// Last-write time of the entry itself (lstat), in local time with the seconds rounded down
/// to even, as the two-second date stamps read; nullopt when the entry does not exist.
std::optional<LocalDateTime> LastWriteTime(const std::string& path);

struct FolderEntry {
    std::string name;       ///< bare name as the file system gives it
    bool isFolder = false;  ///< a directory (a symbolic link to one is not a folder)

    friend bool operator==(const FolderEntry&, const FolderEntry&) = default;
};

/// The entries of one folder except "." and "..", in the order the file system returns them;
/// nullopt when the folder cannot be read.
std::optional<std::vector<FolderEntry>> ReadFolder(const std::string& path);

/// Calls visit(name, isFolder) for each entry that ReadFolder would return, in the same order,
/// without keeping any name (name is valid during the call only); false when the folder cannot be
/// read (some entries may have been visited).
bool VisitFolder(const std::string& path,
                 const std::function<void(std::string_view name, bool isFolder)>& visit);

/// VisitFolder on the folder open for reading as fd (taken over and closed; -1: false), from
/// fd's position on.
bool VisitOpenFolder(int fd,
                     const std::function<void(std::string_view name, bool isFolder)>& visit);

}  // namespace velmor::platform
