// _netdrive.txt, the network shares of the folder tree.
#include "listing/ShareList.h"
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = velmor::fuzz::Input(data, size);
    if (!bytes) {
        return 0;
    }
    velmor::listing::ParseShareList(*bytes);
    return 0;
}
