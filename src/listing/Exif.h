#pragma once

#include <string_view>

#include "listing/Picture.h"

namespace velmor::listing {

/// What the APP1 "Exif" segment of a JPEG file tells the preview.
struct ExifInfo {
    /// 1 to 8: the tag 0x0112 of the first image directory; 1 (as stored) when there is none
    /// or it is broken.
    int orientation = 1;
    /// The embedded thumbnail (a JPEG, stored as the picture is), inside the bytes read; empty
    /// when there is none or its place lies outside them.
    std::string_view thumbnail;
};

/// The EXIF facts of a JPEG file's bytes; every offset is checked against the bytes.
ExifInfo ReadExif(std::string_view jpeg);

/// Whether orientation turns the picture by a quarter, so that its width and height swap.
inline bool SwapsAxes(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

/// Turns and mirrors picture's pixels as orientation says, so that it stands upright.
void MakeUpright(Picture& picture, int orientation);

}  // namespace velmor::listing
