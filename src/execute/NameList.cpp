#include "execute/NameList.h"

#include <unordered_map>

#include "execute/CaseKey.h"

namespace velmor::execute {

namespace {

bool IsBlank(std::string_view line) {
    for (const char c : line) {
        if (static_cast<unsigned char>(c) > 0x20) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<NamePair> ParseNameList(std::string_view text) {
    std::vector<NamePair> pairs;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.starts_with("//") || IsBlank(line)) {
            continue;
        }
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            pairs.push_back({"", std::string(line)});
        } else {
            pairs.push_back({std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))});
        }
    }
    return pairs;
}

std::size_t ApplyNameList(std::vector<FileEntry>& rows, const std::vector<NamePair>& pairs,
                          engine::Scheme scheme) {
    // The first row in list order for each name, ignoring case.
    std::unordered_map<std::string, std::size_t> firstRow;
    firstRow.reserve(rows.size());
    std::string key;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].selected = true;
        key.clear();
        AppendCaseKey(rows[i].name, scheme, key);
        firstRow.try_emplace(key, i);
    }
    std::size_t found = 0;
    for (const NamePair& pair : pairs) {
        if (pair.oldName.empty()) {
            continue;
        }
        key.clear();
        AppendCaseKey(pair.oldName, scheme, key);
        if (const auto it = firstRow.find(key); it != firstRow.end()) {
            rows[it->second].newName = pair.newName;
            ++found;
        }
    }
    return found;
}

}  // namespace velmor::execute
