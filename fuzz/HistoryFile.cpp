// The day's history file as a start reads it: the file of today in a data folder of its own,
// loaded (its journal replayed against the disk), then every record read, newest first.
#include "execute/HistoryFile.h"
#include "FuzzTarget.h"
#include "platform/DataFiles.h"
#include "support/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = velmor::fuzz::Input(data, size);
    if (!bytes) {
        return 0;
    }
    const velmor::LocalDateTime today{2009, 5, 19, 12, 0, 0, 2};
    const velmor::testing::TempFolder folder;
    if (velmor::platform::ReplaceFile(folder.Path() + "/" + velmor::execute::HistoryFileName(today),
                                      std::string(*bytes)) != 0) {
        return 0;
    }
    velmor::execute::ChangeHistory history;
    velmor::execute::HistoryStore store(folder.Path(), true);
    if (store.Load(history, today) == 0) {
        static_cast<void>(history.Visit([](const velmor::execute::CList&) {}));
    }
    return 0;
}
