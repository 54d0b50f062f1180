/*
 * Turns a folder tree into unsorted rows and normalises folder paths. ScanFolder reads the top
 * folder itself, so that failure there gives nullopt, then passes the entries to ScanInto, which
 * appends to one shared row list and calls itself for subfolders.
 */
#include "listing/FolderScan.h"

#include <filesystem>
#include <utility>

#include "platform/FileSystem.h"

namespace velmor::listing {

namespace {

bool IsHidden(const std::string& name) {
    return !name.empty() && name[0] == '.';
}

void ScanInto(const std::string& folder, const std::string& relativePath,
              std::vector<platform::FolderEntry>& entries, bool subfolders,
              std::vector<FileEntry>& rows) {
    // Listing and descending are separate passes, so a folder's own rows stay together ahead of
    // those from below.
    for (const platform::FolderEntry& entry : entries) {
        if (IsHidden(entry.name)) {
            continue;
        }
        FileEntry row;
        row.name = entry.name;
        row.relativePath = relativePath;
        row.attributes = entry.isFolder ? "D----" : "-----";
        rows.push_back(std::move(row));
    }
    if (!subfolders) {
        return;
    }
    for (const platform::FolderEntry& entry : entries) {
        if (!entry.isFolder || IsHidden(entry.name)) {
            continue;
        }
        const std::string path = platform::JoinPath(folder, entry.name);
        // An unreadable subfolder keeps the row added above. Relative paths grow from "": "/sub",
        // then "/sub/dir".
        if (auto children = platform::ReadFolder(path)) {
            ScanInto(path, relativePath + "/" + entry.name, *children, subfolders, rows);
        }
    }
}

}  // namespace

std::optional<std::vector<FileEntry>> ScanFolder(const std::string& folder, bool subfolders) {
    auto entries = platform::ReadFolder(folder);
    if (!entries) {
        return std::nullopt;
    }
    std::vector<FileEntry> rows;
    ScanInto(folder, "", *entries, subfolders, rows);
    return rows;
}

std::string AbsoluteFolderPath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        absolute = path;
    }
    // Normalising "/a/b/../c/" leaves "/a/c/", whose final slash the loop strips; the length test
    // preserves "/".
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

}  // namespace velmor::listing
