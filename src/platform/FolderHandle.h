#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/Descriptor.h"

// Folders opened once and then used by descriptor, so that an entry is reached by its bare name
// in a folder, and a tree is walked down from its top without following a symbolic link: a
// folder that another process swaps for a link while Velmor works never leads outside the tree.
// Errors are values: 0 on success, otherwise an errno.

namespace velmor::platform {

/// An open folder, closed with the object; Fd() is -1 when it could not be opened, and Error()
/// then tells why.
class FolderHandle {
  public:
    FolderHandle() = default;
    /// Opens the folder at path (following symbolic links, at its end too): for reading where the
    /// folder may be read, so that its entries can be read through it too (TreeFolders::Visit).
    explicit FolderHandle(const std::string& path);
    /// Opens the folder below the open folder topFd: folder names separated by "/" ("/sub/dir/";
    /// "" or "/" is topFd's folder itself), one at a time, so that there is no limit on the
    /// length of the whole path. A component that is a symbolic link is not followed (ENOTDIR),
    /// and ".." is refused (EXDEV): the folder opened is always inside the tree.
    FolderHandle(int topFd, std::string_view below);

    int Fd() const { return fd_.Get(); }
    int Error() const { return error_; }

  private:
    Descriptor fd_;
    int error_ = 0;
};

/// The folders of one tree, each opened from the tree's top down as FolderHandle(topFd, below)
/// does, and kept open for the next call (up to a bounded number; the rest are opened again). A
/// kept folder follows its entry when that is renamed: Forget drops it where its path text no
/// longer names it.
class TreeFolders {
  public:
    /// The descriptor of folder below ("/sub/dir/", "/sub/dir", "" and "/" as for FolderHandle)
    /// in the tree whose top is the folder at top (a path: a symbolic link there is followed, as
    /// the user may name a folder by one); -1 with error set when it cannot be opened, in which
    /// case nothing is kept for it. A call with another top first closes every kept folder. The
    /// descriptor stays valid until the next call to this object.
    int Fd(const std::string& top, std::string_view below, int& error);

    /// Opens the folder at top as the tree's top, as Fd does for a new top: 0, or the errno (and
    /// nothing kept). Later calls with this top reach the folder opened here, even when another
    /// folder has taken its path meanwhile.
    int Open(const std::string& top);

    /// Calls visit(name, isFolder) for each entry of folder below in the tree whose top is top, as
    /// VisitFolder does; the folder is reached as Fd reaches it (from the top down, no symbolic
    /// link followed) and read with the permissions a read by path needs. false when it cannot be
    /// read.
    bool Visit(const std::string& top, std::string_view below,
               const std::function<void(std::string_view name, bool isFolder)>& visit);

    /// Closes the kept folders at and below the entry name in folder below (after that entry was
    /// renamed, or made or removed by a rename).
    void Forget(std::string_view below, std::string_view name);

    /// Folders kept open at most, beside the top: well under the usual limit of 1024 open files.
    static constexpr std::size_t kKept = 256;

  private:
    std::string top_;
    FolderHandle topFolder_;
    std::map<std::string, FolderHandle, std::less<>> folders_;  // by "/sub/dir/"
    std::string key_;
    std::string lastBelow_;
    int lastFd_ = -1;
};

/// Whether an entry named name exists in the folder (lstat: a dangling link counts).
bool EntryExistsAt(int folderFd, const char* name);

/// Whether the entry named name in the folder is itself a folder (a link to one is not).
bool IsFolderAt(int folderFd, const char* name);

}  // namespace velmor::platform
