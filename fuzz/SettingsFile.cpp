// Velmor.conf as a start reads it, under each scheme of names: every value read, and a file
// with lines Qt cannot read set aside beside it. The process's temporary folder (where the
// reader mends a copy) is one of its own, so that nothing lands anywhere else.
#include <cstdlib>

#include <QString>

#include "FuzzTarget.h"
#include "app/QtText.h"
#include "app/settings/SettingsStore.h"
#include "support/TempFolder.h"

namespace {

const velmor::testing::TempFolder& ScratchRoot() {
    static const velmor::testing::TempFolder root;
    static const int set = setenv("TMPDIR", root.Path().c_str(), 1);
    static_cast<void>(set);
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = velmor::fuzz::Input(data, size);
    if (!bytes) {
        return 0;
    }
    ScratchRoot();
    const velmor::testing::TempFolder folder;
    velmor::app::SettingsStore store(
        QString::fromStdString(folder.MakeFile("Velmor.conf", 0, std::string(*bytes))));
    for (const auto scheme : {velmor::engine::Scheme::Utf8, velmor::engine::Scheme::Cp932}) {
        velmor::app::SetTextScheme(scheme);
        store.Read(QSize(1920, 1080));
    }
    // A damaged file is replaced by the values that could be read: that file is sound.
    if (store.SetAsideUnreadable() && store.SetAsideUnreadable()) {
        std::abort();
    }
    return 0;
}
