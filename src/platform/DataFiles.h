#pragma once

#include <string>
#include <string_view>

#include "platform/Descriptor.h"

// The files that Velmor keeps for itself (the change history and its journal, the fixed list):
// where they live, and reading, appending, syncing and replacing them. Errors are values: 0 or
// an errno.

namespace velmor::platform {

/// The per-user data folder: $VELMOR_HOME when set and not empty, else $XDG_DATA_HOME/Velmor
/// (when absolute), else $HOME/.local/share/Velmor. Not created here. A VELMOR_HOME that is not
/// an absolute path is refused: the result is then empty.
std::string UserDataFolder();

/// Reads the whole file at path into content.
[[nodiscard]] int ReadWholeFile(const std::string& path, std::string& content);

/// Replaces the file at path with content in one step: a crash leaves either the old file or
/// the new one complete. The content is synced before it takes the name, and the folder after.
/// The file has exactly the permission bits mode, whatever the process's umask.
[[nodiscard]] int ReplaceFile(const std::string& path, std::string_view content,
                              unsigned mode = 0600);

/// Replaces whatever file or link is at path with a symbolic link to target, in one step.
[[nodiscard]] int ReplaceLink(const std::string& path, const std::string& target);

/// Makes a new file at path holding content, for the user to edit (mode 0666 less the umask). A
/// file already there is left alone: EEXIST. A file that could not be written whole is removed.
[[nodiscard]] int WriteNewFile(const std::string& path, std::string_view content);

/// The length of the file at path; -1 when there is none (or it cannot be told).
long long FileLength(const std::string& path);

/// Removes the file at path; 0 when there was none.
[[nodiscard]] int RemoveFile(const std::string& path);

/// A file open for appending, closed with the object.
class AppendFile {
  public:
    AppendFile() = default;

    /// Opens (creating with mode 0600) the file at path for appending.
    [[nodiscard]] int Open(const std::string& path);
    bool IsOpen() const { return fd_.Valid(); }
    /// Appends all of text with as few system calls as it takes.
    [[nodiscard]] int Append(std::string_view text);
    /// The file's length now, where the next append lands; -1 when it cannot be told.
    long long Length() const;
    /// Cuts the file back to length, dropping what was appended behind it; 0 or the errno.
    [[nodiscard]] int CutTo(long long length);
    /// Waits until what was appended is on the disk (fdatasync), and the first time also the
    /// folder entry of a file that this object created.
    [[nodiscard]] int Sync();
    void Close() { fd_.Reset(); }

  private:
    Descriptor fd_;
    std::string folder_;  // synced once after the file was created
};

/// An exclusive lock on a file (flock), held until the object goes; two processes cannot hold
/// it at once.
class FileLock {
  public:
    FileLock() = default;

    /// Takes the lock on the file at path (created when missing) without waiting: EWOULDBLOCK
    /// when another process holds it.
    [[nodiscard]] int TryLock(const std::string& path);

  private:
    Descriptor fd_;
};

}  // namespace velmor::platform
