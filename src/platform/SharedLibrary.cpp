#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace velmor::platform {

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::string& path) {
    // RTLD_LOCAL keeps the library's symbols to itself; a path with "/" is never searched.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::~SharedLibrary() {
    dlclose(handle_);
}

void* SharedLibrary::Symbol(const char* name) const {
    return dlsym(handle_, name);
}

}  // namespace velmor::platform
