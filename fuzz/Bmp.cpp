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
    velmor::listing::DecodeBmp(folder.MakeFile("input.bmp", 0, std::string(*bytes)));
    return 0;
}
