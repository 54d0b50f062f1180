/*
 * Computes the size a picture is drawn at and tests pixel counts against the memory budget, as
 * plain arithmetic without state.
 */
#include "listing/Picture.h"

#include <algorithm>

namespace velmor::listing {

PictureSize StretchedSize(PictureSize picture, PictureSize area) {
    if (picture.width <= 0 || picture.height <= 0 || area.width <= 0 || area.height <= 0) {
        return {};
    }
    const double scale = std::min(static_cast<double>(area.height) / picture.height,
                                  static_cast<double>(area.width) / picture.width);
    return {static_cast<int>(picture.width * scale), static_cast<int>(picture.height * scale)};
}

bool FitsBudget(std::uint32_t width, std::uint32_t height) {
    // At four bytes a pixel, 4096 × 4096 just fits; the 64-bit product cannot overflow.
    return std::uint64_t{width} * height <= kPictureBudgetBytes / 4;
}

}  // namespace velmor::listing
