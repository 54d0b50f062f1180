#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "listing/Picture.h"

namespace velmor::listing {

/// The picture of a device-independent bitmap: header is a BITMAPINFOHEADER (or a later,
/// longer version) followed by its bit masks and colour table, bits its rows or, run-length
/// encoded, its stream. 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or with bit fields;
/// 8 and 4 bits run-length encoded, where pixels the stream skips stay transparent. Decoded
/// reduced as ReducedSize says. nullopt when the header is not valid, the picture is larger
/// than kMaxPicturePixels, bits is too short for it, or the stream ends before its picture.
std::optional<Picture> PictureFromDib(std::string_view header, std::string_view bits,
                                      std::optional<PictureSize> fitInto);

/// The BMP file at path, read a block at a time; nullopt when it is not a regular file holding
/// a valid bitmap.
std::optional<Picture> DecodeBmp(const std::string& path, std::optional<PictureSize> fitInto);

}  // namespace velmor::listing
