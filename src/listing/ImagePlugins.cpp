/*
 * Loads image plug-ins from folders and decodes pictures through them. LoadPlugins fills the list
 * that FindPlugin searches from its end, and Decode asks the plug-in found there for the picture's
 * size before it asks for the pixels. Memory the plug-in hands over is released here with free,
 * after PictureFromDib has turned the two blocks of a bitmap into a Picture.
 */
#include "listing/ImagePlugins.h"

#include <malloc.h>

#include <cstdlib>
#include <string_view>

#include "listing/Bitmap.h"
#include "model/SusiePlugin.h"
#include "platform/FileSystem.h"
#include "platform/RegularFile.h"
#include "platform/SharedLibrary.h"

namespace velmor::listing {
namespace {

bool IsPluginName(std::string_view name) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    auto has = [&](std::string_view part, std::size_t at) {
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (lower(name[at + i]) != part[i]) {
                return false;
            }
        }
        return true;
    };
    // The length test must come first, because has reads without a bounds check and size() - 4
    // would wrap for a shorter name. Six characters keep the two parts from overlapping: "if.spi"
    // is the shortest match.
    return name.size() >= 6 && has("if", 0) && has(".spi", name.size() - 4);
}

// The cast is unchecked: Function must match the signature the plug-in exports under name. Callers
// test the result for null before calling it.
template <typename Function>
Function Look(const Spi& plugin, const char* name) {
    return reinterpret_cast<Function>(plugin.library->Symbol(name));
}

// A malloc block handed over by a plug-in, freed when this goes.
struct Block {
    void* data = nullptr;
    // Two Blocks must not hold the same pointer, or it would be freed twice. Freeing null does
    // nothing, so a Block that was never filled is fine.
    ~Block() { std::free(data); }
    std::string_view View() const {
        // The block's usable size bounds what is read from it, whatever its header claims.
        return data == nullptr
                   ? std::string_view{}
                   : std::string_view(static_cast<const char*>(data), malloc_usable_size(data));
    }
};

}  // namespace

ImagePlugins::~ImagePlugins() {
    // Popped one by one because the vector's own destruction promises no order, and the last
    // loaded is to go first.
    while (!plugins_.empty()) {
        plugins_.pop_back();
    }
}

void ImagePlugins::LoadPlugins(const std::vector<std::string>& folders) {
    // Pointers that FindPlugin gave out earlier dangle from here on, as they point into this
    // vector.
    while (!plugins_.empty()) {
        plugins_.pop_back();
    }
    for (const std::string& folder : folders) {
        const auto entries = platform::ReadFolder(folder);
        if (!entries) {
            continue;
        }
        for (const platform::FolderEntry& entry : *entries) {
            // Only a regular file loads (SharedLibrary): a FIFO named like a plug-in would
            // otherwise hold the start until something wrote to it.
            if (!IsPluginName(entry.name)) {
                continue;
            }
            if (auto library = platform::SharedLibrary::Open(folder + "/" + entry.name)) {
                plugins_.push_back({std::move(library), entry.name});
            }
        }
    }
}

const Spi* ImagePlugins::FindPlugin(const std::string& path) const {
    for (auto it = plugins_.rbegin(); it != plugins_.rend(); ++it) {
        const auto isSupported = Look<SusieIsSupported>(*it, "IsSupported");
        if (isSupported == nullptr) {
            continue;
        }
        // Opened again for each plug-in, because one asked before may have read from its
        // descriptor and moved the file position.
        const std::optional<platform::RegularFile> file = platform::RegularFile::Open(path);
        if (!file) {
            return nullptr;
        }
        if (isSupported(path.c_str(), file->Descriptor()) != 0) {
            return &*it;
        }
    }
    return nullptr;
}

PictureOutcome ImagePlugins::Decode(const std::string& path) const {
    const Spi* plugin = FindPlugin(path);
    if (plugin == nullptr) {
        return {};
    }
    const auto getInfo = Look<SusieGetPictureInfo>(*plugin, "GetPictureInfo");
    const auto getPicture = Look<SusieGetPicture>(*plugin, "GetPicture");
    if (getInfo == nullptr || getPicture == nullptr) {
        return {};
    }
    SusiePictureInfo info{};
    if (getInfo(path.c_str(), 0, 0, &info) != 0) {
        return {};
    }
    // The text is not used. It is freed ahead of the checks so that none of the returns below has
    // to, and info starts zeroed, so a plug-in that leaves it unset has null freed.
    std::free(info.textInfo);
    // The plug-in makes the whole bitmap itself, so only one that fits the budget at 32 bits a
    // pixel is asked for.
    if (info.width <= 0 || info.height <= 0 ||
        !FitsBudget(static_cast<std::uint32_t>(info.width),
                    static_cast<std::uint32_t>(info.height))) {
        // Zero and negative sizes end here too. They are tested before the casts, which would turn
        // -1 into 4294967295.
        return {PictureOutcome::Status::Failed, {}};
    }
    // Both blocks are owned before the call, so whatever GetPicture stores in them is freed on
    // every return, even when it answers non-zero.
    Block header;
    Block bits;
    if (getPicture(path.c_str(), 0, 0, &header.data, &bits.data, nullptr, 0) != 0) {
        return {};
    }
    std::optional<Picture> picture = PictureFromDib(header.View(), bits.View(), std::nullopt);
    if (!picture) {
        return {PictureOutcome::Status::Failed, {}};
    }
    return {PictureOutcome::Status::Decoded, std::move(*picture)};
}

}  // namespace velmor::listing
