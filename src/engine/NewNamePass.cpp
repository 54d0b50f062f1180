#include "engine/NewNamePass.h"

#include <algorithm>
#include <cstdint>

#include "engine/BasicRules.h"
#include "engine/CharTables.h"

namespace velmor::engine {

namespace {

// The row's folder followed by "/", rebuilt only when the relative path changes: rows of one
// folder sit together in display order, so one pass builds it a handful of times.
class RowFolder {
public:
    explicit RowFolder(std::string_view listedFolder) : listed_(listedFolder) {}

    std::string_view Of(const FileEntry& row) {
        if (!valid_ || row.relativePath != relativePath_) {
            relativePath_ = row.relativePath;
            folder_.assign(listed_);
            if (folder_.empty() || folder_.back() != '/') {
                folder_ += '/';
            }
            std::string_view rest = relativePath_;
            while (!rest.empty() && rest.front() == '/') {
                rest.remove_prefix(1);
            }
            if (!rest.empty()) {
                folder_.append(rest).append("/");
            }
            valid_ = true;
        }
        return folder_;
    }

private:
    std::string_view listed_;
    std::string relativePath_;
    std::string folder_;
    bool valid_ = false;
};

void RunBasicPath(std::vector<FileEntry>& rows, const RenameSettings& settings,
                  std::string_view listedFolder, const Environment& environment) {
    const auto selected =
        static_cast<std::int64_t>(std::count_if(rows.begin(), rows.end(), [](const FileEntry& row) { return row.selected; }));
    if (selected == 0) {
        return;
    }
    // Numbers are carried in 64 bits, so a run past the 32-bit range prints the true value.
    const std::int64_t last = (selected - 1) * std::int64_t{settings.increment} + settings.start;
    const int width = std::max({settings.digits, DecimalLength(settings.start), DecimalLength(last)});

    const RuleContext context{settings, listedFolder, environment};
    RowFolder rowFolder(listedFolder);
    std::int64_t number = settings.start;
    for (FileEntry& row : rows) {
        if (!row.selected) {
            continue;
        }
        std::string newName = ReplaceForbiddenChars(
            ApplyBasicRule(context, rowFolder.Of(row), row.name, width, row.IsFolder(), settings.ruleCode, number),
            environment.scheme);
        if (settings.sameCleared && newName != row.name) {
            row.newName = std::move(newName);
        } else {
            row.newName.clear();
        }
        number += settings.increment;
    }
}

}  // namespace

void UpdateNewNames(std::vector<FileEntry>& rows, const RenameSettings& settings,
                    std::string_view listedFolder, const Environment& environment) {
    if (rows.empty()) {
        return;
    }
    RunBasicPath(rows, settings, listedFolder, environment);
}

}  // namespace velmor::engine
