// The journal of a session that stopped, replayed onto a history of one record. Whether an
// entry is on disk is decided by its name alone (an odd last byte: there), so that the input
// steers the replay both ways and every run of it goes the same.
#include <vector>

#include "FuzzTarget.h"
#include "execute/Journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = velmor::fuzz::Input(data, size);
    if (!bytes) {
        return 0;
    }
    using velmor::execute::CList;
    velmor::execute::ChangeHistory history;
    history.Push(CList{"/older", {{"/", "x", "y.wn0905", "y"}}});
    std::vector<CList> unfinished;
    velmor::execute::ReplayJournal(
        *bytes, history,
        [](const std::string&, std::string_view, const std::string& name) {
            return !name.empty() && (static_cast<unsigned char>(name.back()) & 1) != 0;
        },
        &unfinished);
    return 0;
}
