#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "listing/Picture.h"

namespace velmor::listing {

/// The JPEG held in bytes, upright by its EXIF orientation. With fitInto, it is decoded at the
/// smallest DCT scale (1/8 to 1) whose pixels still cover the picture as StretchedSize draws
/// it there, so a large photo is never decoded whole for a small area; its EXIF thumbnail is
/// decoded instead when that covers it too and has the photo's shape. Without, at full size.
/// Either way at a smaller scale when that one's pixels would pass kPictureBudgetBytes.
/// fullWidth and fullHeight are always the photo's own.
/// nullopt for a broken or truncated file (libjpeg's warnings count as failures), for one
/// whose pixels pass the budget even at 1/8, and for one whose decoding needs buffers of the
/// whole picture (a progressive file's coefficients) larger than the budget.
std::optional<Picture> DecodeJpegBytes(std::string_view bytes, std::optional<PictureSize> fitInto);

/// DecodeJpegBytes on the regular file at path (at most kMaxPictureFileBytes of it).
std::optional<Picture> DecodeJpeg(const std::string& path, std::optional<PictureSize> fitInto);

}  // namespace velmor::listing
