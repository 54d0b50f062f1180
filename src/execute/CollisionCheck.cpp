#include "execute/CollisionCheck.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "execute/CaseKey.h"
#include "execute/KeyTable.h"
#include "execute/RunRows.h"
#include "listing/Listing.h"

namespace velmor::execute {

bool FindCollisionRows(const std::vector<FileEntry>& rows, const std::string& listedFolder,
                       platform::TreeFolders& tree, engine::Scheme scheme,
                       const std::vector<listing::UnlistedFile>* unlisted, CollisionRows& report) {
    // Keys are relative path + "/" + case key of the name. The table holds the new names'
    // keys only, marked when they are also the name of a selected entry (in S) or of a file in
    // the same folder (in A; a new name in A but not in S is in O). Looking the other names up
    // in it costs one probe each, where most find nothing.
    constexpr std::uint32_t kSelected = 1;
    constexpr std::uint32_t kOnDisk = 2;
    std::string key;
    auto keyOf = [&](const std::string& relativePath, std::string_view name) -> std::string_view {
        key.assign(relativePath);
        key += '/';
        AppendCaseKey(name, scheme, key);
        return key;
    };

    KeyTable table;
    std::vector<std::pair<std::size_t, std::size_t>> candidates;  // row, entry
    std::vector<std::string> folders{""};
    std::unordered_set<std::string> folderSet{""};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FileEntry& row = rows[i];
        if (row.selected && folderSet.insert(row.relativePath).second) {
            folders.push_back(row.relativePath);
        }
        if (HasNewName(row)) {
            if (candidates.empty()) {
                table.Reserve(rows.size() - i);
            }
            const std::size_t at = table.Add(keyOf(row.relativePath, row.newName));
            ++table.At(at).count;
            candidates.emplace_back(i, at);
        }
    }
    // With the files from the listing just made, a row's own name is one on disk, unless it is a
    // folder's (the folders on disk are not counted) or the row lies outside the folders read.
    const bool rowsOnDisk = unlisted != nullptr;
    for (const FileEntry& row : rows) {
        if (row.selected || rowsOnDisk) {
            if (const std::size_t at = table.Find(keyOf(row.relativePath, row.name));
                at != KeyTable::npos) {
                if (row.selected) {
                    table.At(at).flags |= kSelected;
                }
                if (rowsOnDisk && !row.IsFolder() && folderSet.contains(row.relativePath)) {
                    table.At(at).flags |= kOnDisk;
                }
            }
        }
    }
    auto markOnDisk = [&](const std::string& folder, std::string_view name) {
        if (const std::size_t at = table.Find(keyOf(folder, name)); at != KeyTable::npos) {
            table.At(at).flags |= kOnDisk;
        }
    };
    if (rowsOnDisk) {
        for (const listing::UnlistedFile& file : *unlisted) {
            if (folderSet.contains(file.relativePath)) {
                markOnDisk(file.relativePath, file.name);
            }
        }
    } else {
        for (std::size_t f = 0; f < folders.size(); ++f) {
            // Each name is looked at as it is read: a copy of 100,000 names would cost more than
            // the lookups.
            const bool read =
                tree.Visit(listedFolder, folders[f], [&](std::string_view name, bool isFolder) {
                    if (!isFolder) {
                        markOnDisk(folders[f], name);
                    }
                });
            if (!read && f == 0) {
                return false;
            }
        }
    }

    std::vector<bool> listedOutside(rows.size(), false);
    for (const auto& [i, at] : candidates) {
        const std::uint32_t flags = table.At(at).flags;
        if ((flags & kSelected) != 0) {
            report.inside.push_back(i);
        } else if ((flags & kOnDisk) != 0) {
            report.outside.push_back(i);
            listedOutside[i] = true;
        }
    }
    for (const auto& [i, at] : candidates) {
        if (table.At(at).count > 1 && !listedOutside[i]) {
            report.outside.push_back(i);
            listedOutside[i] = true;
        }
    }
    return true;
}

CollisionReport MakeReport(const std::vector<FileEntry>& rows, const std::string& listedFolder,
                           const CollisionRows& found) {
    CollisionReport report;
    report.folder = listedFolder;
    for (const std::size_t i : found.inside) {
        report.insideOverlaps.push_back(
            {FolderText(rows[i]), rows[i].name, rows[i].newName.Str(), i});
    }
    for (const std::size_t i : found.outside) {
        report.outsideCollisions.push_back(
            {FolderText(rows[i]), rows[i].name, rows[i].newName.Str(), i});
    }
    for (auto* list : {&report.insideOverlaps, &report.outsideCollisions}) {
        std::stable_sort(
            list->begin(), list->end(),
            [](const CollisionRow& a, const CollisionRow& b) { return a.folder < b.folder; });
    }
    return report;
}

bool FindCollisions(const std::vector<FileEntry>& rows, const std::string& listedFolder,
                    engine::Scheme scheme, CollisionReport& report) {
    CollisionRows found;
    platform::TreeFolders tree;
    if (!FindCollisionRows(rows, listedFolder, tree, scheme, nullptr, found)) {
        report = CollisionReport();
        report.folder = listedFolder;
        return false;
    }
    report = MakeReport(rows, listedFolder, found);
    return true;
}

}  // namespace velmor::execute
