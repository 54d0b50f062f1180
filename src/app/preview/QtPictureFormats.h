#pragma once

#include "listing/Picture.h"

namespace velmor::app {

/// The picture formats of Qt's image plug-ins (PNG, GIF, WebP, TIFF, ...), recognised by their
/// content. The file is read through a regular-file check and a size bound, never by Qt from
/// the path, so a FIFO or a device is never opened by it.
class QtPictureFormats : public listing::PictureFormats {
  public:
    bool Takes(const std::string& path) const override;
    listing::PictureOutcome Decode(const std::string& path) const override;
};

}  // namespace velmor::app
