/*
 * Parses a text list of old and new names and matches it to table rows through an index keyed by
 * AppendCaseKey. CheckNameList and ApplyNameList look pairs up in the same way, so the first can
 * tell beforehand which pairs the second will pass over. The index stores row numbers, which hold
 * only while the rows keep their order.
 */
#include "execute/NameList.h"

#include "engine/Text.h"
#include "execute/CaseKey.h"

namespace velmor::execute {

namespace {

bool IsBlank(std::string_view line) {
    for (const char c : line) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and a name
        // made only of them would pass as blank.
        if (static_cast<unsigned char>(c) > 0x20) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<NamePair> ParseNameList(std::string_view text) {
    std::vector<NamePair> pairs;
    std::string_view line;
    while (engine::TakeLine(text, line)) {
        if (line.starts_with("//") || IsBlank(line)) {
            continue;
        }
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            // The empty old name is one that NameIndex::Find never matches, so CheckNameList lists
            // this line as unmatched.
            pairs.push_back({"", std::string(line)});
        } else {
            // Only the first tab splits: "a", tab, "b", tab, "c" gives the old name "a" and a new
            // name that still contains a tab.
            pairs.push_back({std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))});
        }
    }
    return pairs;
}

NameIndex::NameIndex(const std::vector<FileEntry>& rows, engine::Scheme scheme) : scheme_(scheme) {
    firstRow_.reserve(rows.size());
    std::string key;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        key.clear();
        AppendCaseKey(rows[i].name, scheme_, key);
        // Of rows with equal keys, the first stays in the index; later ones can't be reached
        // through Find.
        firstRow_.try_emplace(key, i);
    }
}

std::optional<std::size_t> NameIndex::Find(std::string_view name) const {
    if (name.empty()) {
        return std::nullopt;
    }
    std::string key;
    AppendCaseKey(name, scheme_, key);
    if (const auto it = firstRow_.find(key); it != firstRow_.end()) {
        return it->second;
    }
    return std::nullopt;
}

NameListCheck CheckNameList(const NameIndex& index, const std::vector<NamePair>& pairs) {
    NameListCheck check;
    for (const NamePair& pair : pairs) {
        if (index.Find(pair.oldName)) {
            ++check.matched;
        } else {
            check.unmatched.push_back(pair);
        }
    }
    return check;
}

std::size_t ApplyNameList(std::vector<FileEntry>& rows, const std::vector<NamePair>& pairs,
                          engine::Scheme scheme) {
    for (FileEntry& row : rows) {
        row.selected = true;
    }
    const NameIndex index(rows, scheme);
    std::size_t found = 0;
    for (const NamePair& pair : pairs) {
        if (const std::optional<std::size_t> row = index.Find(pair.oldName)) {
            // When two pairs name the same row, the later new name stays, yet both add to found.
            // Rows without a pair keep the newName they had, though they are selected too.
            rows[*row].newName = pair.newName;
            ++found;
        }
    }
    return found;
}

}  // namespace velmor::execute
