#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace velmor::platform {

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::string& path) {
    // The file is checked on a descriptor and loaded through it, so that nothing swapped in at
    // path between the two is loaded instead.
    std::optional<RegularFile> file = RegularFile::Open(path);
    if (!file) {
        return nullptr;
    }
    std::string name = "/proc/self/fd/" + std::to_string(file->Descriptor());
    // RTLD_LOCAL keeps the library's symbols to itself.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(
        new SharedLibrary(handle, std::move(*file), std::move(name)));
}

SharedLibrary::~SharedLibrary() {
    dlclose(handle_);
    // dlopen answers a name it has loaded before with that library, without opening anything.
    // A library that stays loaded (one marked never to be unloaded, or opened twice) keeps its
    // name, so its descriptor stays open: its number must never name another file to dlopen.
    if (void* still = dlopen(name_.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(still);
        (void)std::move(file_).Release();
    }
}

void* SharedLibrary::Symbol(const char* name) const {
    return dlsym(handle_, name);
}

}  // namespace velmor::platform
