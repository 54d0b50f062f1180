#include "platform/EntryChange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "platform/FolderReader.h"

namespace velmor::platform {

namespace {

constexpr const char* kDosAttribName = "user.DOSATTRIB";
constexpr std::uint32_t kDosInfoAttribValid = 0x1;
constexpr mode_t kAllWrite = S_IWUSR | S_IWGRP | S_IWOTH;

std::uint32_t Le16(std::string_view v, std::size_t at) {
    return static_cast<unsigned char>(v[at]) | (static_cast<unsigned char>(v[at + 1]) << 8);
}

std::uint32_t Le32(std::string_view v, std::size_t at) {
    return Le16(v, at) | (Le16(v, at + 2) << 16);
}

void PutLe32(std::string& v, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        v[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

std::string HexText(std::uint32_t bits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", bits);
    return text;
}

// The whole raw value of user.DOSATTRIB: nullopt with error 0 when the entry has none (or the file
// system keeps none), nullopt with the errno when it cannot be read.
std::optional<std::string> ReadRawDosAttrib(const std::string& path, int& error) {
    error = 0;
    std::string value(256, '\0');
    for (;;) {
        const ssize_t length = lgetxattr(path.c_str(), kDosAttribName, value.data(), value.size());
        if (length >= 0) {
            value.resize(static_cast<std::size_t>(length));
            return value;
        }
        if (errno == ERANGE) {
            const ssize_t needed = lgetxattr(path.c_str(), kDosAttribName, nullptr, 0);
            if (needed >= 0) {
                value.resize(static_cast<std::size_t>(needed) + 1);
                continue;
            }
        }
        if (errno != ENODATA && errno != ENOTSUP) {
            error = errno;
        }
        return std::nullopt;
    }
}

// The umask of this process, read without changing it (changing it would race other threads).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:")) {
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
        }
    }
    return 022;
}

// The path of name in the folder folderFd for the calls that have no form relative to a folder:
// the kernel takes the descriptor's folder itself, so no link on the way to it is followed.
std::string ProcPath(int folderFd, const std::string& name) {
    return "/proc/self/fd/" + std::to_string(folderFd) + "/" + name;
}

int ChangeMode(int folderFd, const std::string& name, mode_t mode) {
    // Never through a link: the C library refuses a link itself with EOPNOTSUPP.
    return fchmodat(folderFd, name.c_str(), mode & 07777, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int WriteRawDosAttrib(const std::string& path, const std::optional<std::string>& value) {
    const int result =
        value ? lsetxattr(path.c_str(), kDosAttribName, value->data(), value->size(), 0)
              : lremovexattr(path.c_str(), kDosAttribName);
    return result == 0 || (!value && errno == ENODATA) ? 0 : errno;
}

}  // namespace

EntryAttributes ReadEntryAttributes(int folderFd, const std::string& name, bool withStored) {
    EntryAttributes attributes;
    struct stat st;
    if (fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return attributes;
    }
    attributes.kind = S_ISDIR(st.st_mode)   ? EntryKind::Folder
                      : S_ISLNK(st.st_mode) ? EntryKind::Link
                                            : EntryKind::File;
    attributes.readOnly = !S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
    if (withStored) {
        int error = 0;
        if (const std::optional<std::string> raw =
                ReadRawDosAttrib(ProcPath(folderFd, name), error)) {
            attributes.stored = ParseDosAttrib(*raw);
        }
    }
    return attributes;
}

bool CanEnterFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

int SetLastWriteTime(int folderFd, const std::string& name, const LocalDateTime& time) {
    std::tm local{};
    local.tm_year = time.year - 1900;
    local.tm_mon = time.month - 1;
    local.tm_mday = time.day;
    local.tm_hour = time.hour;
    local.tm_min = time.minute;
    local.tm_sec = time.second;
    local.tm_isdst = -1;
    errno = 0;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1) && errno != 0) {
        return EINVAL;
    }
    // mktime moves a time that a clock change skips to another hour: it names no instant.
    if (local.tm_year != time.year - 1900 || local.tm_mon != time.month - 1 ||
        local.tm_mday != time.day || local.tm_hour != time.hour || local.tm_min != time.minute ||
        local.tm_sec != time.second) {
        return EINVAL;
    }
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    return utimensat(folderFd, name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int SetEntryAttributes(int folderFd, const std::string& name, bool readOnly,
                       std::uint32_t storedBits) {
    struct stat st;
    if (fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno;
    }
    const std::string path = ProcPath(folderFd, name);
    const bool wasReadOnly = !S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
    int error = 0;
    const std::optional<std::string> raw = ReadRawDosAttrib(path, error);
    if (error != 0) {
        // A value that cannot be read must not be overwritten blindly.
        return error;
    }
    const std::optional<std::uint32_t> oldBits = raw ? ParseDosAttrib(*raw) : std::nullopt;
    std::uint32_t newBits = storedBits & (dos::kHidden | dos::kSystem | dos::kArchive);
    if (oldBits && readOnly) {
        newBits |= dos::kReadOnly;
    }
    const bool writeDos = oldBits ? *oldBits != newBits : newBits != 0;

    const mode_t oldMode = st.st_mode;
    const mode_t writableMode = oldMode | S_IWUSR | (kAllWrite & ~CurrentUmask());
    mode_t mode = oldMode;
    if (!readOnly && wasReadOnly) {
        // Writable first: a user extended attribute needs write permission to change.
        if (const int e = ChangeMode(folderFd, name, writableMode); e != 0) {
            return e;
        }
        mode = writableMode;
    }
    if (writeDos) {
        const std::optional<std::string> value = EncodeDosAttrib(raw.value_or(""), newBits);
        int e = WriteRawDosAttrib(path, value);
        if (e == EACCES && (mode & S_IWUSR) == 0 && !S_ISLNK(mode)) {
            // The owner of a read-only file may still change its attributes, as on a DOS disk.
            if (ChangeMode(folderFd, name, mode | S_IWUSR) == 0) {
                e = WriteRawDosAttrib(path, value);
                ChangeMode(folderFd, name, mode);
            }
        }
        if (e != 0) {
            if (mode != oldMode) {
                ChangeMode(folderFd, name, oldMode);
            }
            return e;
        }
    }
    if (readOnly && !wasReadOnly) {
        if (const int e = ChangeMode(folderFd, name, oldMode & ~kAllWrite); e != 0) {
            if (writeDos) {
                WriteRawDosAttrib(path, raw);
            }
            return e;
        }
    }
    return 0;
}

std::string EncodeDosAttrib(std::string_view existing, std::uint32_t bits) {
    const std::size_t nul = existing.find('\0');
    if (nul != std::string_view::npos) {
        // The NDR layout that ParseDosAttrib reads: the text and its NUL, the version aligned to
        // 2, the union's level, the info structure aligned to 4. Every field of the structure is
        // aligned to 4 within it, so it moves whole when the text before it changes length.
        const std::size_t versionAt = (nul + 2) & ~std::size_t{1};
        const std::size_t infoAt = (versionAt + 4 + 3) & ~std::size_t{3};
        const std::uint32_t version =
            versionAt + 4 <= existing.size() ? Le16(existing, versionAt) : 0;
        const std::size_t attribAt = version == 1 ? 0 : 4;
        if (version >= 1 && version <= 5 && infoAt + attribAt + 4 <= existing.size()) {
            std::string info(existing.substr(infoAt));
            PutLe32(info, attribAt, bits);
            if (version >= 3) {
                PutLe32(info, 0, Le32(info, 0) | kDosInfoAttribValid);
            }
            // Samba writes the text for versions 1 to 3 only.
            std::string value = version <= 3 ? HexText(bits) : std::string();
            value += '\0';
            value.resize((value.size() + 1) & ~std::size_t{1}, '\0');
            value.append(existing.substr(versionAt, 4));
            value.resize((value.size() + 3) & ~std::size_t{3}, '\0');
            value += info;
            return value;
        }
    }
    std::string value = HexText(bits);
    value += '\0';
    return value;
}

}  // namespace velmor::platform
