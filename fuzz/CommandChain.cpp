// A command text as the command bar runs it: the new-name pass over a few rows, with the
// regular-expression library loaded, and the checks that tell the user which command is at
// fault, under each scheme of names.
#include <cstdlib>
#include <vector>

#include "FuzzTarget.h"
#include "engine/CommandChain.h"
#include "engine/Codec.h"
#include "engine/NewNamePass.h"

namespace {

using velmor::engine::Scheme;

// The rows of a listed folder: plain, dotted and Japanese names, one in a subfolder and a folder.
std::vector<velmor::FileEntry> Rows(Scheme scheme) {
    std::vector<velmor::FileEntry> rows;
    for (const char* name : {"abc_def.txt", "a b-c.tar.gz", ".profile", "ｶﾞｲﾄﾞ.txt", "写真 01.JPG"}) {
        velmor::FileEntry row;
        row.name = velmor::engine::FromUtf8(name, scheme);
        row.attributes = "-----";
        row.selected = true;
        rows.push_back(row);
    }
    rows[1].relativePath = "/sub";
    rows.push_back(rows[0]);
    rows.back().attributes = "D----";
    return rows;
}

}  // namespace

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
        std::vector<velmor::FileEntry> rows = Rows(scheme);
        velmor::engine::UpdateNewNames(rows, settings, "/no/such/folder", environment);
        velmor::engine::FindDroppedCommand(*bytes, scheme);
        velmor::engine::FindOverfullCommand(*bytes, scheme);
        velmor::engine::FindRejectedCommand(*bytes, environment);
    }
    return 0;
}
