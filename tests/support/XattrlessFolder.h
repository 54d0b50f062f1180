#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace velmor::testing {

/// A ramfs, which keeps no extended attributes, mounted on an empty folder in a mount namespace
/// of this process's own: nothing outside the process (and the programs it starts) sees it.
/// Path() is empty where none can be made (not root, no namespaces); the test then skips.
class XattrlessFolder {
  public:
    explicit XattrlessFolder(const std::string& emptyFolder) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("velmor-test", emptyFolder.c_str(), "ramfs", 0, nullptr) != 0) {
            return;
        }
        path_ = emptyFolder;
        const std::string probe = path_ + "/probe";
        const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const bool refused =
            fd >= 0 && lsetxattr(probe.c_str(), "user.probe", "1", 1, 0) != 0 && errno == ENOTSUP;
        if (fd >= 0) {
            close(fd);
            unlink(probe.c_str());
        }
        if (!refused) {
            Unmount();
        }
    }
    ~XattrlessFolder() { Unmount(); }
    XattrlessFolder(const XattrlessFolder&) = delete;
    XattrlessFolder& operator=(const XattrlessFolder&) = delete;

    const std::string& Path() const { return path_; }

  private:
    void Unmount() {
        if (!path_.empty()) {
            umount2(path_.c_str(), MNT_DETACH);
            path_.clear();
        }
    }

    std::string path_;
};

}  // namespace velmor::testing
