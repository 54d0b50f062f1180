#include "listing/Listing.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "listing/ColumnText.h"
#include "listing/NameFilter.h"
#include "listing/NaturalOrder.h"
#include "platform/FileSystem.h"
#include "platform/FolderReader.h"
#include "platform/Paths.h"

namespace velmor::listing {

namespace {

// Icons of the program's image list: a closed folder and a plain file.
constexpr int kFolderIcon = 2;
constexpr int kFileIcon = 22;
constexpr std::size_t kProgressEveryRows = 1024;
constexpr std::uint64_t kMostReservedRows = 1 << 18;
constexpr std::size_t kFoldersAhead = 4;

struct FolderId {
    std::uint64_t device;
    std::uint64_t inode;
    friend bool operator==(const FolderId&, const FolderId&) = default;
};

class Scan {
  public:
    Scan(const ListingInputs& inputs, const ListingServices& services, std::vector<FileEntry>& rows)
        : inputs_(inputs),
          services_(services),
          subfolders_(inputs.subfolders || inputs.subfoldersOnce),
          filter_(inputs.patternMode || inputs.filterOnce, inputs.filterText, services.scheme,
                  services.regex),
          statusColumns_(services.statusColumns || SortReadsStatus(inputs.sortKey)),
          rows_(rows) {}

    /// Whether the folders are read with every entry's lstat.
    platform::Lstat LstatNeed() const {
        return statusColumns_ ? platform::Lstat::Always : platform::Lstat::WhereKindUnknown;
    }

    void Folder(platform::FolderReader& reader, const std::string& relativePath,
                const std::string& fullPath) {
        Report(fullPath);
        ReserveFor(reader.Self().size);
        path_.push_back({reader.Self().device, reader.Self().inode});
        std::vector<std::string> subfolders;
        std::string_view name;
        platform::EntryStatus status;
        while (!Abandoned() && reader.Next(name, status)) {
            const bool hiddenOrSystem = platform::IsHiddenOrSystem(status.attributes);
            if (subfolders_ && status.isFolder && !hiddenOrSystem) {
                subfolders.emplace_back(name);
            }
            if (status.isFolder && !inputs_.showFolders) {
                continue;
            }
            if ((hiddenOrSystem && inputs_.hideHiddenAndSystem) || !filter_.Passes(name)) {
                if (services_.unlistedFiles != nullptr && !status.isFolder) {
                    services_.unlistedFiles->push_back({relativePath, std::string(name)});
                }
                continue;
            }
            AddRow(name, status, relativePath);
            if (RowsFound() % kProgressEveryRows == 0) {
                Report(fullPath);
            }
        }
        if (reader.Error() != 0 && !unread_) {
            unread_ = UnreadFolder{fullPath, reader.Error()};
        }
        // Subfolders are opened a few ahead of the one being searched: opening one reads its
        // first names and queues their lstat, so the reader's threads work on the next folders
        // while this thread turns the current one's entries into rows.
        Ahead ahead;
        aheadOnPath_.push_back(&ahead);
        std::size_t opened = 0;
        for (const std::string& subfolder : subfolders) {
            if (Abandoned()) {
                break;
            }
            while (opened < subfolders.size() && (ahead.empty() || (ahead.size() < kFoldersAhead &&
                                                                    heldAhead_ < mostHeldAhead_))) {
                ahead.push_back(OpenAhead(reader, subfolders[opened++]));
            }
            std::optional<platform::FolderReader> child = std::move(ahead.front());
            ahead.pop_front();
            if (child) {
                --heldAhead_;
            } else {
                child = OpenNow(reader, subfolder);
            }
            if (child->IsOpen() && !OnPath(*child)) {
                Folder(*child, relativePath + "/" + subfolder,
                       platform::JoinPath(fullPath, subfolder));
            }
            if (services_.cancel != nullptr && services_.cancel->load()) {
                break;
            }
        }
        heldAhead_ -= static_cast<std::size_t>(
            std::count_if(ahead.begin(), ahead.end(), [](const auto& r) { return r.has_value(); }));
        aheadOnPath_.pop_back();
        path_.pop_back();
    }

    std::size_t RowsFound() const { return rowsHandedOver_ + rows_.size(); }

    const std::optional<UnreadFolder>& Unread() const { return unread_; }

    bool Abandoned() const {
        return services_.abandon != nullptr && services_.abandon->load(std::memory_order_relaxed);
    }

    // Passes the rows found since the last call to rowsAdded, which takes them.
    void HandOverRows() {
        if (services_.rowsAdded && !rows_.empty()) {
            rowsHandedOver_ += rows_.size();
            services_.rowsAdded(std::move(rows_));
            rows_.clear();
        }
    }

  private:
    // Subfolders of one folder opened before their turn; nullopt for one to open at its turn.
    using Ahead = std::deque<std::optional<platform::FolderReader>>;

    static bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

    // A subfolder opened before its turn, within a small share of the process's descriptors.
    std::optional<platform::FolderReader> OpenAhead(const platform::FolderReader& parent,
                                                    const std::string& name) {
        platform::FolderReader child = parent.OpenSubfolder(name);
        if (OutOfDescriptors(child.Error())) {
            return std::nullopt;
        }
        ++heldAhead_;
        return child;
    }

    // A subfolder opened at its turn. Should the folders opened ahead have taken the last
    // descriptors, they are closed (to be opened again at their turn): the search needs no more
    // than the folders on its path, as it would without them.
    platform::FolderReader OpenNow(const platform::FolderReader& parent, const std::string& name) {
        platform::FolderReader child = parent.OpenSubfolder(name);
        if (OutOfDescriptors(child.Error()) && heldAhead_ > 0) {
            for (Ahead* level : aheadOnPath_) {
                for (std::optional<platform::FolderReader>& reader : *level) {
                    reader.reset();
                }
            }
            heldAhead_ = 0;
            child = parent.OpenSubfolder(name);
        }
        return child;
    }

    // Rows are large, and a list grown one doubling at a time copies each of them again and
    // touches fresh memory every time. A folder's size in bytes tells roughly how many entries
    // it holds (ext4 keeps 45 bytes an entry of 22-byte names, tmpfs 20 for any), so room for
    // that many rows is taken before its scan; pages a reserve leaves unused are never touched.
    // The bound keeps a folder that once held far more entries than now from taking much more.
    void ReserveFor(std::uint64_t folderBytes) {
        const std::size_t expected =
            rows_.size() + static_cast<std::size_t>(std::min(folderBytes / 32, kMostReservedRows));
        if (expected > rows_.capacity()) {
            rows_.reserve(std::max(expected, rows_.capacity() * 2));
        }
    }

    void Report(const std::string& fullPath) {
        if (services_.progress) {
            services_.progress(ListingProgress{RowsFound(), fullPath});
        }
        HandOverRows();
    }

    bool OnPath(const platform::FolderReader& folder) const {
        const FolderId id{folder.Self().device, folder.Self().inode};
        for (const FolderId& onPath : path_) {
            if (onPath == id) {
                return true;
            }
        }
        return false;
    }

    // Whether a sort by sortKey reads one of the texts left out without the status columns:
    // size, type, modified or attributes (whose R comes from the lstat).
    static bool SortReadsStatus(int sortKey) {
        const int column = sortKey < 0 ? -sortKey : sortKey;
        return column == 3 || column >= 5;
    }

    void AddRow(std::string_view name, const platform::EntryStatus& status,
                const std::string& relativePath) {
        FileEntry& row = rows_.emplace_back();
        row.name = name;
        row.relativePath = relativePath;
        row.attributes = FormatAttributes(status.attributes);
        row.icon = status.isFolder ? kFolderIcon : kFileIcon;
        if (statusColumns_) {
            row.size = FormatSize(status.isFolder ? 0 : status.size, inputs_.sizeInBytes);
            row.type = services_.types->FormatFileType(name);
            row.modified = FormatModifiedSeconds(status.modified, inputs_.timeWithSeconds);
        }
    }

    const ListingInputs& inputs_;
    const ListingServices& services_;
    const bool subfolders_;
    const NameFilter filter_;
    const bool statusColumns_;
    std::vector<FileEntry>& rows_;
    std::vector<FolderId> path_;       // the folders being scanned, from the listed one down
    std::vector<Ahead*> aheadOnPath_;  // those of every folder on the path
    std::size_t heldAhead_ = 0;        // open readers in aheadOnPath_
    const std::size_t mostHeldAhead_ = platform::FoldersToOpenAhead();
    std::size_t rowsHandedOver_ = 0;  // rows already passed to rowsAdded
    std::optional<UnreadFolder> unread_;
};

}  // namespace

std::optional<ListingOutcome> ListFolder(const std::string& folder, const ListingInputs& inputs,
                                         const ListingServices& services,
                                         std::vector<FileEntry>& rows) {
    if (services.cancel != nullptr) {
        services.cancel->store(false);
    }
    Scan scan(inputs, services, rows);
    platform::FolderReader reader =
        platform::FolderReader::Open(folder, services.dosAttributes, scan.LstatNeed());
    if (!reader.IsOpen()) {
        return std::nullopt;
    }
    rows.clear();
    if (services.unlistedFiles != nullptr) {
        services.unlistedFiles->clear();
    }
    scan.Folder(reader, "", folder);
    scan.HandOverRows();

    ListingOutcome outcome;
    outcome.cancelled = (services.cancel != nullptr && services.cancel->load()) || scan.Abandoned();
    if (!outcome.cancelled) {
        if (services.sorting) {
            services.sorting();
        }
        SortList(rows, inputs.sortKey, *services.collator);
    }
    outcome.fastMode = DecideFastMode(inputs.modes, inputs.flexModeLimit, scan.RowsFound());
    outcome.unread = scan.Unread();
    return outcome;
}

bool DecideFastMode(int modes, int flexModeLimit, std::size_t rowCount) {
    const bool flexible = modes == 1;
    const bool fewRows = flexModeLimit > 0 && rowCount < static_cast<std::size_t>(flexModeLimit);
    return !(flexible && fewRows);
}

std::string AbsoluteFolderPath(const std::string& path) {
    const std::filesystem::path absolute = platform::AbsolutePath(path);
    return std::string(platform::WithoutTrailingSlashes(absolute.lexically_normal().string()));
}

}  // namespace velmor::listing
