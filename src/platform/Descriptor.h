#pragma once

#include <unistd.h>

#include <utility>

namespace velmor::platform {

/// An open file descriptor, closed when this goes or takes another: the one owner that the
/// platform's file, folder and lock objects keep theirs in.
class Descriptor {
  public:
    Descriptor() = default;
    /// Takes fd (-1: none).
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.fd_, -1));
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Reset(); }

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    /// Closes the descriptor held, if any, and takes fd.
    void Reset(int fd = -1) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = fd;
    }
    /// Gives the descriptor up, open: closing it is the caller's.
    int Release() { return std::exchange(fd_, -1); }

  private:
    int fd_ = -1;
};

}  // namespace velmor::platform
