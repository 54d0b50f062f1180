#include "platform/FolderReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/Paths.h"

// getxattrat came with Linux 6.13; its number is the same on every architecture.
#ifndef SYS_getxattrat
#define SYS_getxattrat 464
#endif

namespace velmor::platform {

namespace {

constexpr const char* kDosAttribName = "user.DOSATTRIB";
constexpr std::uint32_t kDosInfoAttribValid = 0x1;
// Samba's own values are under 100 bytes; a longer one is not its format.
constexpr std::size_t kDosAttribCapacity = 256;

struct XattrArgs {
    std::uint64_t value;
    std::uint32_t size;
    std::uint32_t flags;
};

// Whether the kernel has getxattrat: 1 yes, -1 no (or a filter forbids it), 0 not yet known.
std::atomic<int> gHasGetxattrat{0};

bool IsDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

std::uint32_t Le16(std::string_view v, std::size_t at) {
    return static_cast<unsigned char>(v[at]) | (static_cast<unsigned char>(v[at + 1]) << 8);
}

std::uint32_t Le32(std::string_view v, std::size_t at) {
    return Le16(v, at) | (Le16(v, at + 2) << 16);
}

// "0x20" as Samba's sscanf("%x") reads it: an optional 0x, then hex digits.
std::optional<std::uint32_t> ParseHexText(std::string_view text) {
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    }
    if (text.empty() || text.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::uint32_t Attributes(const char* name, const struct stat& st,
                         std::optional<std::uint32_t> dosBits) {
    std::uint32_t bits = 0;
    if (S_ISDIR(st.st_mode)) {
        bits |= dos::kFolder;
    }
    if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) {
        bits |= dos::kReadOnly;
    }
    if (name[0] == '.') {
        bits |= dos::kHidden;
    }
    if (dosBits) {
        bits |= *dosBits & (dos::kHidden | dos::kSystem | dos::kArchive);
    }
    return bits;
}

EntryStatus StatusOf(const struct stat& st) {
    EntryStatus status;
    status.isFolder = S_ISDIR(st.st_mode);
    status.size = static_cast<std::uint64_t>(st.st_size);
    status.modified = st.st_mtim.tv_sec;
    status.device = st.st_dev;
    status.inode = st.st_ino;
    return status;
}

}  // namespace

std::optional<std::uint32_t> ParseDosAttrib(std::string_view value) {
    const std::size_t nul = value.find('\0');
    const std::optional<std::uint32_t> hex = ParseHexText(value.substr(0, nul));
    if (nul == std::string_view::npos) {
        return hex;
    }
    // NDR: the text with its NUL, the version as a 16-bit value aligned to 2, the union's level
    // (the same number again), then the info structure aligned to 4, little-endian.
    const std::size_t versionAt = (nul + 2) & ~std::size_t{1};
    if (versionAt + 4 > value.size()) {
        return hex;
    }
    const std::uint32_t version = Le16(value, versionAt);
    const std::size_t infoAt = (versionAt + 4 + 3) & ~std::size_t{3};
    switch (version) {
        case 1:  // attrib first
            if (infoAt + 4 <= value.size()) {
                return Le32(value, infoAt);
            }
            break;
        case 2:  // flags, then attrib
            if (infoAt + 8 <= value.size()) {
                return Le32(value, infoAt + 4);
            }
            break;
        case 3:
        case 4:
        case 5:  // valid_flags, then attrib when the flags say it is set
            if (infoAt + 8 <= value.size()) {
                if ((Le32(value, infoAt) & kDosInfoAttribValid) == 0) {
                    return std::nullopt;
                }
                return Le32(value, infoAt + 4);
            }
            break;
        default:
            break;
    }
    return hex;
}

std::optional<std::uint32_t> ReadDosAttrib(const std::string& path) {
    char buffer[kDosAttribCapacity];
    const ssize_t length = lgetxattr(path.c_str(), kDosAttribName, buffer, sizeof buffer);
    if (length < 0) {
        return std::nullopt;
    }
    return ParseDosAttrib(std::string_view(buffer, static_cast<std::size_t>(length)));
}

int FolderAccessError(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    close(fd);
    return 0;
}

FolderReader FolderReader::Open(const std::string& path, bool dosAttributes) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return FromDescriptor(fd, path, dosAttributes, fd < 0 ? errno : 0, nullptr);
}

FolderReader FolderReader::OpenSubfolder(std::string_view name) const {
    const std::string childName(name);
    std::string childPath = JoinPath(path_, childName);
    if (dir_ == nullptr) {
        return FromDescriptor(-1, std::move(childPath), dosRequested_, EBADF, this);
    }
    const int fd =
        openat(dirfd(dir_), childName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return FromDescriptor(fd, std::move(childPath), dosRequested_, fd < 0 ? errno : 0, this);
}

FolderReader FolderReader::FromDescriptor(int fd, std::string path, bool dosAttributes, int error,
                                          const FolderReader* parent) {
    FolderReader reader;
    reader.path_ = std::move(path);
    reader.dosRequested_ = dosAttributes;
    reader.dosAttributes_ = dosAttributes;
    reader.error_ = error;
    if (fd < 0) {
        return reader;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        reader.error_ = errno;
        close(fd);
        return reader;
    }
    reader.self_ = StatusOf(st);
    if (parent != nullptr && parent->self_.device == reader.self_.device) {
        // A file system that refused extended attributes refuses them in every folder.
        reader.dosAttributes_ = parent->dosAttributes_;
    }
    reader.dir_ = fdopendir(fd);
    if (reader.dir_ == nullptr) {
        reader.error_ = errno;
        close(fd);
    }
    return reader;
}

FolderReader::FolderReader(FolderReader&& other) noexcept
    : dir_(std::exchange(other.dir_, nullptr)),
      error_(other.error_),
      self_(other.self_),
      path_(std::move(other.path_)),
      dosRequested_(other.dosRequested_),
      dosAttributes_(other.dosAttributes_) {}

FolderReader& FolderReader::operator=(FolderReader&& other) noexcept {
    if (this != &other) {
        if (dir_ != nullptr) {
            closedir(dir_);
        }
        dir_ = std::exchange(other.dir_, nullptr);
        error_ = other.error_;
        self_ = other.self_;
        path_ = std::move(other.path_);
        dosRequested_ = other.dosRequested_;
        dosAttributes_ = other.dosAttributes_;
    }
    return *this;
}

FolderReader::~FolderReader() {
    if (dir_ != nullptr) {
        closedir(dir_);
    }
}

std::optional<std::uint32_t> FolderReader::EntryDosAttrib(const char* name) {
    char buffer[kDosAttribCapacity];
    ssize_t length = -1;
    if (gHasGetxattrat.load(std::memory_order_relaxed) >= 0) {
        XattrArgs args{reinterpret_cast<std::uintptr_t>(buffer), sizeof buffer, 0};
        length = syscall(SYS_getxattrat, dirfd(dir_), name, AT_SYMLINK_NOFOLLOW, kDosAttribName,
                         &args, sizeof args);
        if (length < 0 && (errno == ENOSYS || errno == EPERM)) {
            gHasGetxattrat.store(-1, std::memory_order_relaxed);
        } else {
            gHasGetxattrat.store(1, std::memory_order_relaxed);
        }
    }
    if (gHasGetxattrat.load(std::memory_order_relaxed) < 0) {
        length = lgetxattr(JoinPath(path_, name).c_str(), kDosAttribName, buffer, sizeof buffer);
    }
    if (length < 0) {
        if (errno == ENOTSUP) {
            // The file system keeps no extended attributes: none of its entries has any.
            dosAttributes_ = false;
        }
        return std::nullopt;
    }
    return ParseDosAttrib(std::string_view(buffer, static_cast<std::size_t>(length)));
}

bool FolderReader::Next(std::string_view& name, EntryStatus& status) {
    if (dir_ == nullptr) {
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir_);
        if (entry == nullptr) {
            if (errno != 0) {
                error_ = errno;
            }
            return false;
        }
        if (IsDot(entry->d_name)) {
            continue;
        }
        struct stat st;
        if (fstatat(dirfd(dir_), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // Removed since the folder was read: it is no longer an entry.
            continue;
        }
        std::optional<std::uint32_t> dosBits;
        if (dosAttributes_ && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
            dosBits = EntryDosAttrib(entry->d_name);
        }
        status = StatusOf(st);
        status.attributes = Attributes(entry->d_name, st, dosBits);
        name = entry->d_name;
        return true;
    }
}

}  // namespace velmor::platform
