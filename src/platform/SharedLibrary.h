#pragma once

#include <memory>
#include <string>

namespace velmor::platform {

/// A shared object opened with dlopen and closed when this goes.
class SharedLibrary {
  public:
    /// The library at path, or null when it cannot be loaded.
    static std::unique_ptr<SharedLibrary> Open(const std::string& path);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    /// The address of an exported symbol, or null when the library has none by that name.
    void* Symbol(const char* name) const;

  private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

}  // namespace velmor::platform
