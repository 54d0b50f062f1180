#pragma once

#include <memory>
#include <string>

#include "platform/RegularFile.h"

namespace velmor::platform {

/// A shared object opened with dlopen and closed when this goes.
class SharedLibrary {
  public:
    /// The library at path (a symbolic link is followed), or null when it cannot be loaded. Only
    /// a regular file is loaded: a FIFO, a device or a folder at the path is refused at once.
    static std::unique_ptr<SharedLibrary> Open(const std::string& path);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    /// The address of an exported symbol, or null when the library has none by that name.
    void* Symbol(const char* name) const;

  private:
    SharedLibrary(void* handle, RegularFile file, std::string name)
        : handle_(handle), file_(std::move(file)), name_(std::move(name)) {}
    void* handle_;
    RegularFile file_;
    std::string name_;
};

}  // namespace velmor::platform
