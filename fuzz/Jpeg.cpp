// A JPEG file's bytes as the preview decodes them: whole, and fitted into a small area (where
// its EXIF thumbnail may stand in), upright by its EXIF orientation either way.
#include "FuzzTarget.h"
#include "listing/JpegDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = velmor::fuzz::Input(data, size);
    if (!bytes) {
        return 0;
    }
    velmor::listing::DecodeJpegBytes(*bytes, std::nullopt);
    velmor::listing::DecodeJpegBytes(*bytes, velmor::listing::PictureSize{64, 48});
    return 0;
}
