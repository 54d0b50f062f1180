// StaticList.txt, read under each scheme of names.
#include "execute/FixedList.h"
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = velmor::fuzz::Input(data, size);
    if (!bytes) {
        return 0;
    }
    // Each input is parsed once per scheme, so one corpus file covers both readings; the results
    // are dropped, since only the parsing matters.
    for (const auto scheme : {velmor::engine::Scheme::Utf8, velmor::engine::Scheme::Cp932}) {
        velmor::execute::ParseFixedList(*bytes, scheme);
    }
    return 0;
}
