/*
 * Works out where a folder path from a record stands while the folders on it are being renamed
 * themselves. Each constructor reduces the record to a map from a folder's path before the run to
 * the number of the line that renames it, and Now rebuilds a path from that map and the current
 * places. Since the map holds line numbers, not names, lookups need the same record with its lines
 * in the same order.
 */
#include "execute/LineFolders.h"

#include <algorithm>

#include "execute/Journal.h"

namespace velmor::execute {

LineFolders::LineFolders(const CList& record) {
    // The folders on the way of any line, below the header folder itself. A flat run has none
    // and costs one comparison a line.
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> onTheWay;
    std::string_view last;
    for (const ChangeLine& line : record.lines) {
        if (line.folder == last) {
            continue;
        }
        last = line.folder;
        for (std::size_t end = line.folder.size(); end > 1;
             end = line.folder.rfind('/', end - 2) + 1) {
            // Prefixes go in longest first: "/a/b/", then "/a/"; the lone "/" ends the loop.
            if (!onTheWay.emplace(line.folder.substr(0, end), kNone).second) {
                break;  // its shorter prefixes are in too
            }
        }
    }
    if (onTheWay.empty()) {
        return;
    }
    std::string path;
    for (std::size_t i = 0; i < record.lines.size(); ++i) {
        const ChangeLine& line = record.lines[i];
        path.assign(line.folder).append(line.oldName).append(1, '/');
        // Of two lines with the same old path, the first keeps the entry.
        if (const auto it = onTheWay.find(std::string_view(path));
            it != onTheWay.end() && it->second == kNone) {
            it->second = i;
        }
    }
    for (auto& [folder, line] : onTheWay) {
        if (line != kNone) {
            renamedBy_.emplace(folder, line);
        }
    }
}

LineFolders::LineFolders(const CList& record, const std::function<bool(std::size_t)>& isFolder) {
    for (std::size_t i = 0; i < record.lines.size(); ++i) {
        if (isFolder(i)) {
            const ChangeLine& line = record.lines[i];
            renamedBy_.emplace(line.folder + line.oldName + "/", i);
        }
    }
}

std::string_view LineFolders::Now(std::string_view folder, const CList& record,
                                  const std::vector<Place>& places, std::string& scratch) const {
    if (renamedBy_.empty()) {
        return folder;
    }
    // folder must not be a view of scratch, which is emptied before folder is read.
    scratch.clear();
    AppendNow(folder, record, places, scratch);
    return scratch;
}

void LineFolders::AppendNow(std::string_view folder, const CList& record,
                            const std::vector<Place>& places, std::string& out) const {
    // The deepest folder on the way that a line renames; what lies below it keeps its names.
    for (std::size_t end = folder.size(); end > 1; end = folder.rfind('/', end - 2) + 1) {
        if (const auto it = renamedBy_.find(folder.substr(0, end)); it != renamedBy_.end()) {
            const ChangeLine& line = record.lines[it->second];
            AppendNow(line.folder, record, places, out);
            out.append(NameAt(line, places[it->second])).append(1, '/');
            out.append(folder.substr(end));
            return;
        }
    }
    out.append(folder);
}

std::size_t LineFolders::Depth(std::string_view folder) {
    // "/sub/dir/" has three slashes, so depth 2; for an empty field 0 - 1 would wrap around.
    return folder.empty()
               ? 0
               : static_cast<std::size_t>(std::count(folder.begin(), folder.end(), '/')) - 1;
}

}  // namespace velmor::execute
