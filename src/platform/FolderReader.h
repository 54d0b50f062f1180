#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmor::platform {

/// The DOS attribute bits, as FAT keeps them and Samba stores them in user.DOSATTRIB.
namespace dos {
inline constexpr std::uint32_t kReadOnly = 0x01;
inline constexpr std::uint32_t kHidden = 0x02;
inline constexpr std::uint32_t kSystem = 0x04;
inline constexpr std::uint32_t kFolder = 0x10;
inline constexpr std::uint32_t kArchive = 0x20;
}  // namespace dos

/// What one lstat of an entry, and its user.DOSATTRIB, tell.
struct EntryStatus {
    bool isFolder = false;         ///< a directory itself (a link to one is not a folder)
    std::uint64_t size = 0;        ///< st_size in bytes (of the link itself for a link)
    std::int64_t modified = 0;     ///< last-write time, seconds since the epoch
    std::uint32_t attributes = 0;  ///< dos:: bits: D folder, R no owner write permission,
                                   ///< H a name starting with "." or the DOS hidden bit,
                                   ///< A and S (and H) from user.DOSATTRIB
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

/// An entry with the hidden or the system attribute.
inline bool IsHiddenOrSystem(std::uint32_t attributes) {
    return (attributes & (dos::kHidden | dos::kSystem)) != 0;
}

/// The DOS bits of a user.DOSATTRIB value as Samba writes it: a NUL-terminated hex text
/// ("0x20") alone (older Samba), or that text (possibly empty) followed by the NDR-encoded
/// xattr_DosInfo of version 1 to 5 (newer Samba). nullopt when value holds none of these.
std::optional<std::uint32_t> ParseDosAttrib(std::string_view value);

/// The user.DOSATTRIB bits of the entry at path itself (a link is not followed); nullopt when it
/// has none or they cannot be read.
std::optional<std::uint32_t> ReadDosAttrib(const std::string& path);

/// 0 when path names a folder (following a link) that can be opened for reading, else the
/// errno that opening it gave (ENOENT, ENOTDIR, EACCES, ...).
[[nodiscard]] int FolderAccessError(const std::string& path);

/// How many folders a search may hold open before their turn: a small share of the descriptors
/// the process may open, so that the folders on the path down a deep tree still find theirs.
std::size_t FoldersToOpenAhead();

/// When a reader reads an entry's lstat. Where the folder itself tells an entry's kind (most
/// file systems do), a caller that needs no size, time, device, inode or R bit can do without:
/// the entry's status then holds whether it is a folder and its H, A and S (the DOS bits, or a
/// name starting with "."), the rest 0. An entry gone by its attribute read is skipped as one gone
/// by its lstat would be; one whose attribute is not read (a link, or any entry of a file system
/// that keeps no attributes) is given as the folder listed it, even if gone since.
enum class Lstat { Always, WhereKindUnknown };

/// One open folder, read entry by entry with one lstat each, relative to the folder (no path
/// is built per entry). From its opening on, the lstat and attribute reads of the entries ahead
/// of the one asked for run on a few worker threads while the caller goes on with the entries
/// before them; the entries still come in the order the file system gives them, and a reader
/// (with the readers opened from it) belongs to one thread at a time. A folder removed between
/// its opening and the first Next gives no entries. Errors are values: a reader that failed to
/// open or read says so in Error(); nothing throws.
class FolderReader {
  public:
    /// Opens the folder at path, following a symbolic link at its end as the user named it.
    /// With dosAttributes, each entry's user.DOSATTRIB is read as well: one more system call
    /// per regular file and folder, left out for the rest of a file system that refuses them.
    static FolderReader Open(const std::string& path, bool dosAttributes,
                             Lstat lstat = Lstat::Always);
    /// Opens the subfolder name of this folder, never through a symbolic link.
    FolderReader OpenSubfolder(std::string_view name) const;

    FolderReader(FolderReader&& other) noexcept;
    FolderReader& operator=(FolderReader&& other) noexcept;
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;
    ~FolderReader();

    bool IsOpen() const;
    /// errno of the failed open or of a failed read; 0 when none.
    int Error() const;
    /// The status of the folder itself (of what was opened); valid when open.
    const EntryStatus& Self() const;

    /// The next entry other than "." and "..", in the order the file system gives them; name is
    /// valid until the next call. An entry gone before its lstat is skipped. false at the end,
    /// or after a read error (Error() then tells).
    bool Next(std::string_view& name, EntryStatus& status);

  private:
    class Folder;
    explicit FolderReader(std::unique_ptr<Folder> folder);

    std::unique_ptr<Folder> folder_;
};

}  // namespace velmor::platform
