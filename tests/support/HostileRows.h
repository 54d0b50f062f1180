#pragma once

#include <vector>

#include "engine/Codec.h"
#include "model/FileEntry.h"

namespace velmor::testing {

/// The selected rows that hostile command texts are run on: plain, dotted, half-width kana
/// and Japanese names in scheme, one in a subfolder, and a folder.
inline std::vector<FileEntry> HostileRows(engine::Scheme scheme) {
    std::vector<FileEntry> rows;
    for (const char* name :
         {"abc_def.txt", "a b-c.tar.gz", ".profile", "ｶﾞｲﾄﾞ.txt", "写真 01.JPG"}) {
        FileEntry row;
        row.name = engine::FromUtf8(name, scheme);
        row.attributes = "-----";
        row.selected = true;
        rows.push_back(row);
    }
    rows[1].relativePath = "/sub";
    rows.push_back(rows[0]);
    rows.back().attributes = "D----";
    return rows;
}

}  // namespace velmor::testing
