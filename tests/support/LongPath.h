#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace velmor::testing {

/// A chain of nested folders below top whose whole path is longer than PATH_MAX, holding the file
/// FileName() at its end. Made and removed through descriptors, as no call takes a path that
/// long; the removal takes every entry of the deepest folder with it.
class LongPath {
  public:
    explicit LongPath(const std::string& top) {
        fds_.push_back(open(top.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        while (top.size() + relative_.size() <= PATH_MAX) {
            if (mkdirat(fds_.back(), kName.c_str(), 0755) != 0) {
                throw std::runtime_error("mkdirat failed");
            }
            fds_.push_back(openat(fds_.back(), kName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            relative_ += "/" + kName;
        }
        const int file = openat(fds_.back(), FileName(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (file < 0) {
            throw std::runtime_error("cannot make the file at the end of a long path");
        }
        close(file);
    }
    ~LongPath() {
        if (const int fd = openat(fds_.back(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
            DIR* dir = fdopendir(fd);
            while (const dirent* entry = readdir(dir)) {
                unlinkat(fds_.back(), entry->d_name, 0);
            }
            closedir(dir);
        }
        for (std::size_t i = fds_.size() - 1; i > 0; --i) {
            close(fds_[i]);
            unlinkat(fds_[i - 1], kName.c_str(), AT_REMOVEDIR);
        }
        close(fds_[0]);
    }
    LongPath(const LongPath&) = delete;
    LongPath& operator=(const LongPath&) = delete;

    /// The deepest folder's path below top: "/ddd…/ddd…".
    const std::string& Relative() const { return relative_; }
    /// An open descriptor (O_PATH) of the deepest folder.
    int Deepest() const { return fds_.back(); }
    static const char* FileName() { return "file"; }

  private:
    inline static const std::string kName = std::string(250, 'd');
    std::vector<int> fds_;
    std::string relative_;
};

}  // namespace velmor::testing
