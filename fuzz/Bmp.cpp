// A BMP file as the preview reads it, from a file in a folder of its own.
#include "FuzzTarget.h"
#include "listing/Bitmap.h"
#include "support/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = velmor::fuzz::Input(data, size);
    if (!bytes) {
        return 0;
    }
    const velmor::testing::TempFolder folder;
    const std::string path = folder.MakeFile("input.bmp", 0, std::string(*bytes));
    velmor::listing::DecodeBmp(path, std::nullopt);
    velmor::listing::DecodeBmp(path, velmor::listing::PictureSize{64, 48});
    return 0;
}
