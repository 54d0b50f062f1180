// A PGM or PPM file read through the plug-in Velmor ships, ifpnm.spi, by the same calls and
// checks as the preview: IsSupported, GetPictureInfo, GetPicture and the bitmap it hands back.
#include <cstdlib>

#include "FuzzTarget.h"
#include "listing/ImagePlugins.h"
#include "support/TempFolder.h"

namespace {

// Loaded once: the plug-in keeps nothing between calls.
const velmor::listing::ImagePlugins& Plugins() {
    static velmor::listing::ImagePlugins plugins;
    if (plugins.Plugins().empty()) {
        plugins.LoadPlugins({VELMOR_PLUGIN_DIR});
        if (plugins.Plugins().empty()) {
            std::abort();  // nothing would be fuzzed
        }
    }
    return plugins;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = velmor::fuzz::Input(data, size);
    if (!bytes) {
        return 0;
    }
    const velmor::testing::TempFolder folder;
    Plugins().Decode(folder.MakeFile("input.ppm", 0, std::string(*bytes)));
    return 0;
}
