#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Text.h"
#include "model/FileEntry.h"

namespace velmor::engine {
class RegexLibrary;
}

namespace velmor::listing {

class FileTypeNamer;
class NameCollator;

/// The settings a listing reads at its start. Comments name the stored setting of each field.
struct ListingInputs {
    bool patternMode = false;         ///< Status 5 (0: all files)
    std::string filterText;           ///< Wildcard
    bool hideHiddenAndSystem = true;  ///< HideAttr
    bool subfolders = false;          ///< DirLower
    bool showFolders = true;          ///< ShowFolder
    bool sizeInBytes = false;         ///< FileSizeByte
    bool timeWithSeconds = false;     ///< TimeSecond
    int modes = 1;                    ///< Modes: 0 fixed fast mode, 1 flexible
    int flexModeLimit = 200;          ///< FlexModeLimit
    int sortKey = 1;                  ///< not stored
    /// One-shot flags: the caller sets them for one listing and clears them afterwards.
    bool filterOnce = false;      ///< as if the pattern mode were chosen
    bool subfoldersOnce = false;  ///< as if subfolder search were on
};

/// What the progress window shows: set at the start of every folder and every 1,024 rows.
struct ListingProgress {
    std::size_t rowsFound = 0;
    std::string_view folder;  ///< full path of the folder being scanned
};

/// A file (not a folder) that a listing read but made no row of: hidden or system, or left out
/// by the filter.
struct UnlistedFile {
    std::string relativePath;  ///< as a row's
    std::string name;
};

/// What a listing uses from around it.
struct ListingServices {
    engine::Scheme scheme = engine::Scheme::Utf8;
    /// The expression library for filter texts beginning with "/"; null when absent.
    const engine::RegexLibrary* regex = nullptr;
    /// Type texts, remembered across listings; required.
    FileTypeNamer* types = nullptr;
    /// The locale's order for SortList; required.
    const NameCollator* collator = nullptr;
    /// Called on the listing's thread; the place to let window events run. May be empty.
    std::function<void(const ListingProgress&)> progress;
    /// Called on the listing's thread where progress is reported, with the rows found since its
    /// last call, in scan order; the first call's capacity is the room taken for the rows
    /// expected. Lets a window show rows while the scan goes on without a second copy of them:
    /// the listing keeps none, so rows comes back empty and the caller sorts what it was
    /// handed. May be empty.
    std::function<void(std::vector<FileEntry>&& rows)> rowsAdded;
    /// Called on the listing's thread before the rows are sorted, which takes a while for a
    /// search's many rows. May be empty.
    std::function<void()> sorting;
    /// Set to stop the listing: cleared at the start, read after each subfolder of a folder (so the
    /// folder being scanned still gives all its own rows). May be null.
    std::atomic<bool>* cancel = nullptr;
    /// Set to stop the listing at once, within a folder too: for rows that nobody will show (a
    /// folder the window has left). The listing then ends as cancelled. Unlike cancel, the caller
    /// clears it, so that a stop asked for just before the listing starts is not lost. May be
    /// null.
    std::atomic<bool>* abandon = nullptr;
    /// Read each entry's user.DOSATTRIB for the A, S and H attributes (one more system call per
    /// file and folder); without it, H comes from the name alone and A and S never show.
    bool dosAttributes = true;
    /// Fill the size, type and modified texts and the R of the attributes, which take each
    /// entry's lstat. A command that shows none of them (a rename, a preview) leaves them out,
    /// and an entry then costs no lstat where the folder tells its kind; a sort by one of them
    /// fills them all the same.
    bool statusColumns = true;
    /// Set to collect the files the listing read but made no row of. Null: none are kept.
    std::vector<UnlistedFile>* unlistedFiles = nullptr;
};

/// A folder whose reading failed after it was opened (an I/O error, a file system gone away).
struct UnreadFolder {
    std::string path;  ///< the full path of the folder
    int error = 0;     ///< the errno of the failed read
};

struct ListingOutcome {
    bool cancelled = false;  ///< the rows are in scan order, unsorted
    bool fastMode = false;   ///< FastMode as decided after the listing
    /// The first folder whose entries stopped coming by an error: its entries past the error, and
    /// the subfolders among them, are missing. A command that acts on every file must not
    /// take such a listing for the whole folder.
    std::optional<UnreadFolder> unread;
};

/// Rebuilds rows from folder (a path without trailing "/", or "/"): its entries, and with
/// subfolder search those of every subfolder depth first, each subfolder's rows carrying its
/// relative path ("/photos/2008"). The filter picks which rows appear (never which subfolders
/// are searched); hidden and system entries are left out when hideHiddenAndSystem is on, and
/// hidden or system subfolders are never searched. Entries are read as themselves: a symbolic
/// link is a row and never followed, and a folder already being scanned further up (a bind
/// mount of its own parent) is not searched again. A subfolder that cannot be opened, or that
/// is gone by then, gives no rows; a folder whose reading fails part way gives the rows read
/// before and is named in the outcome. Unless cancelled, the rows are sorted by sortKey.
/// nullopt, rows unchanged, when folder itself cannot be opened.
[[nodiscard]] std::optional<ListingOutcome> ListFolder(const std::string& folder,
                                                       const ListingInputs& inputs,
                                                       const ListingServices& services,
                                                       std::vector<FileEntry>& rows);

/// FastMode after a listing of rowCount rows: off only in the flexible mode (modes 1) below
/// flexModeLimit rows.
bool DecideFastMode(int modes, int flexModeLimit, std::size_t rowCount);

/// path made absolute against the current folder, without "." and ".." components, doubled
/// separators or a trailing "/" (the root stays "/"). Lexical: symbolic links are kept.
std::string AbsoluteFolderPath(const std::string& path);

}  // namespace velmor::listing
