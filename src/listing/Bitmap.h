#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "listing/Picture.h"

namespace velmor::listing {

/// The picture of a device-independent bitmap: header is a BITMAPINFOHEADER (or a later,
/// longer version) followed by its bit masks and colour table, bits its rows. 1, 4, 8, 16, 24
/// and 32 bits per pixel, uncompressed or with bit fields. nullopt when the header is not
/// valid, the picture is larger than kMaxPicturePixels, or bits is too short for it.
std::optional<Picture> PictureFromDib(std::string_view header, std::string_view bits);

/// The BMP file at path; nullopt when it is not a regular file holding a valid bitmap.
std::optional<Picture> DecodeBmp(const std::string& path);

}  // namespace velmor::listing
