#pragma once

#include <string_view>

#include "listing/Picture.h"

namespace velmor::listing {

/// The EXIF orientation (1 to 8) of a JPEG file's bytes: the tag 0x0112 of the first image
/// directory in its APP1 "Exif" segment. 1 (as stored) when there is none or it is broken.
int ExifOrientation(std::string_view jpeg);

/// Whether orientation turns the picture by a quarter, so that its width and height swap.
inline bool SwapsAxes(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

/// Turns and mirrors picture's pixels as orientation says, so that it stands upright.
void MakeUpright(Picture& picture, int orientation);

}  // namespace velmor::listing
