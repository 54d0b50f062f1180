// A device-independent bitmap in two blocks, as an image plug-in hands one over: the input's
// first two bytes (little-endian) are the length of the header block, the rest after it the
// bits. Each block is a copy of its own size, so a read past either end is seen.
#include "FuzzTarget.h"
#include "listing/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = velmor::fuzz::Input(data, size);
    if (!bytes || bytes->size() < 2) {
        return 0;
    }
    const std::size_t headerSize = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
    const std::string header(bytes->substr(2, headerSize));
    const std::string bits(bytes->substr(2 + headerSize));
    velmor::listing::PictureFromDib(header, bits, std::nullopt);
    velmor::listing::PictureFromDib(header, bits, velmor::listing::PictureSize{64, 48});
    return 0;
}
