#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/Descriptor.h"

namespace velmor::platform {

/// A regular file opened for reading, closed when this goes. Opening never waits: a FIFO, a
/// device or a folder at the path is refused, whatever its name says.
class RegularFile {
  public:
    /// The file at path (a symbolic link is followed), or nullopt when it is not a regular
    /// file or cannot be opened.
    static std::optional<RegularFile> Open(const std::string& path);

    int Descriptor() const { return fd_.Get(); }
    /// Gives the descriptor up, open: closing it is the caller's, if anyone's.
    int Release() && { return fd_.Release(); }
    std::uint64_t Size() const { return size_; }
    /// Up to maxBytes from the start of the file; nullopt on a read error.
    std::optional<std::string> ReadHead(std::size_t maxBytes) const { return ReadAt(0, maxBytes); }
    /// Up to maxBytes from offset on (fewer at the end of the file); nullopt on a read error.
    std::optional<std::string> ReadAt(std::uint64_t offset, std::size_t maxBytes) const;
    /// ReadAt into the size bytes at into: how many were read.
    std::optional<std::size_t> ReadAt(std::uint64_t offset, char* into, std::size_t size) const;

  private:
    RegularFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    platform::Descriptor fd_;
    std::uint64_t size_ = 0;
};

}  // namespace velmor::platform
