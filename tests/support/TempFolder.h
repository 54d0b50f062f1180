#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace velmor::testing {

/// A real folder under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmor-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }

    /// Makes a file (parents included) holding content; a non-zero mtime (seconds since the
    /// epoch) becomes its last-write time. Returns its full path.
    std::string MakeFile(const std::string& relative, std::time_t mtime = 0,
                         const std::string& content = "") const {
        const std::string full = path_ + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << content;
        if (mtime != 0) {
            SetTime(full, mtime);
        }
        return full;
    }

    /// Makes a folder (parents included). Returns its full path.
    std::string MakeFolder(const std::string& relative) const {
        const std::string full = path_ + "/" + relative;
        std::filesystem::create_directories(full);
        return full;
    }

    static void SetTime(const std::string& full, std::time_t mtime) {
        const timespec times[2] = {{mtime, 0}, {mtime, 0}};
        if (utimensat(AT_FDCWD, full.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
            throw std::runtime_error("utimensat failed on " + full);
        }
    }

  private:
    std::string path_;
};

}  // namespace velmor::testing
