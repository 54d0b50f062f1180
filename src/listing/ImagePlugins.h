#pragma once

#include <memory>
#include <string>
#include <vector>

#include "listing/Picture.h"

namespace velmor::platform {
class SharedLibrary;
}

namespace velmor::listing {

/// One loaded image plug-in.
struct Spi {
    std::shared_ptr<platform::SharedLibrary> library;
    std::string fileName;
};

/// The image plug-ins (if*.spi) in load order. Their functions are looked up at each use; a
/// plug-in that lacks one is passed over.
class ImagePlugins : public PictureFormats {
  public:
    ImagePlugins() = default;
    ~ImagePlugins() override;
    ImagePlugins(const ImagePlugins&) = delete;
    ImagePlugins& operator=(const ImagePlugins&) = delete;

    /// Unloads every plug-in, the last loaded first, then loads the entries of each folder in
    /// turn whose names match if*.spi (letter case aside) and that are regular files (or links
    /// to one), in the order the folder lists them. One that does not load is skipped. A folder
    /// that does not exist is passed over.
    void LoadPlugins(const std::vector<std::string>& folders);

    const std::vector<Spi>& Plugins() const { return plugins_; }

    /// The plug-in that takes the file at path: each is asked with IsSupported and the file
    /// opened afresh, from the last loaded back; null when none takes it or path is not a
    /// regular file.
    const Spi* FindPlugin(const std::string& path) const;

    bool Takes(const std::string& path) const override { return FindPlugin(path) != nullptr; }
    /// DecodeWithPlugin: GetPictureInfo, then GetPicture, through the plug-in FindPlugin gives.
    /// A non-zero answer is NoPicture; a size whose 32-bit pixels pass kPictureBudgetBytes, or
    /// a bitmap that does not hold what its header says, is Failed.
    PictureOutcome Decode(const std::string& path) const override;

  private:
    std::vector<Spi> plugins_;
};

}  // namespace velmor::listing
