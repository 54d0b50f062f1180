// A command text as the command bar runs it: the new-name pass over a few rows, with the
// regular-expression library loaded, and the checks that tell the user which command is at
// fault, under each scheme of names.
#include <cstdlib>
#include <vector>

#include "FuzzTarget.h"
#include "engine/CommandChain.h"
#include "engine/NewNamePass.h"
#include "support/HostileRows.h"

using velmor::engine::Scheme;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = velmor::fuzz::Input(data, size);
    if (!bytes) {
        return 0;
    }
    static const auto regex = [] {
        auto loaded = velmor::engine::RegexLibrary::Load({VELMOR_BREGEXP_DIR});
        if (!loaded->IsLoaded()) {
            std::abort();  // the expressions would go unfuzzed
        }
        return loaded;
    }();
    velmor::RenameSettings settings;
    settings.commandsEnabled = true;
    settings.commandText = std::string(*bytes);
    for (const Scheme scheme : {Scheme::Utf8, Scheme::Cp932}) {
        const velmor::engine::Environment environment{scheme, {}, regex};
        std::vector<velmor::FileEntry> rows = velmor::testing::HostileRows(scheme);
        velmor::engine::UpdateNewNames(rows, settings, "/no/such/folder", environment);
        velmor::engine::FindDroppedCommand(*bytes, scheme);
        velmor::engine::FindOverfullCommand(*bytes, scheme);
        velmor::engine::FindRejectedCommand(*bytes, environment);
    }
    return 0;
}
