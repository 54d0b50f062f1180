// A list-rename text, read and applied to a few rows under each scheme of names.
#include <vector>

#include "FuzzTarget.h"
#include "execute/NameList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = velmor::fuzz::Input(data, size);
    if (!bytes) {
        return 0;
    }
    const std::vector<velmor::execute::NamePair> pairs = velmor::execute::ParseNameList(*bytes);
    for (const auto scheme : {velmor::engine::Scheme::Utf8, velmor::engine::Scheme::Cp932}) {
        std::vector<velmor::FileEntry> rows(3);
        rows[0].name = "a.txt";
        rows[1].name = "B.TXT";
        rows[2].name = "\x83\x5C\xE3\x81\x82";  // a Shift-JIS and a UTF-8 character
        velmor::execute::ApplyNameList(rows, pairs, scheme);
    }
    return 0;
}
