/*
 * Opens a path, keeps it only when the open descriptor proves to be a regular file, and reads from
 * it at explicit offsets. The string form of ReadAt supplies a buffer to the pointer form, whose
 * pread loop leaves the file position untouched.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace velmor::platform {

std::optional<RegularFile> RegularFile::Open(const std::string& path) {
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    // The size is the one at opening and is not refreshed when the file grows or shrinks later.
    return RegularFile(fd, static_cast<std::uint64_t>(status.st_size));
}

std::optional<std::string> RegularFile::ReadAt(std::uint64_t offset, std::size_t maxBytes) const {
    std::string bytes(maxBytes, '\0');
    const std::optional<std::size_t> done = ReadAt(offset, bytes.data(), maxBytes);
    if (!done) {
        return std::nullopt;
    }
    bytes.resize(*done);
    return bytes;
}

std::optional<std::size_t> RegularFile::ReadAt(std::uint64_t offset, char* into,
                                               std::size_t size) const {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got =
            pread(fd_.Get(), into + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Bytes read by earlier rounds are not reported once a later one fails.
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        // pread may give less than asked: with size 10 and 4 bytes got, the next round asks for 6
        // at offset + 4.
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace velmor::platform
