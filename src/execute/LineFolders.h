#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "execute/ChangeRecord.h"

namespace velmor::execute {

enum class Place : char;

/// Where the folders of a record's lines are while the record's own folder entries move. A run
/// over a folder tree may rename a folder and entries below it: each line's folder field keeps
/// the path it had before the run, and the entry is found under the names its folders have at
/// that moment, so that a run renames every entry in any order, and an undo or the replay of a
/// killed run finds it again.
class LineFolders {
  public:
    /// The folders that lines of record rename and other lines lie below.
    explicit LineFolders(const CList& record);
    /// The folders that the lines of record for which isFolder(line number) holds rename, for
    /// paths that no line of record lies on, such as those of rows left out of a run.
    LineFolders(const CList& record, const std::function<bool(std::size_t)>& isFolder);

    /// Whether some line lies below a folder that another line renames.
    bool Nested() const { return !renamedBy_.empty(); }

    /// folder, a folder field as the record holds it ("/" or "/sub/dir/"), with each folder on
    /// its way that a line of record renames under that line's name at places. A view of folder
    /// itself when nothing on its way moves, else of scratch.
    std::string_view Now(std::string_view folder, const CList& record,
                         const std::vector<Place>& places, std::string& scratch) const;

    /// How many folders below the header folder lies in: a line's folder is renamed only by a
    /// line of smaller depth.
    static std::size_t Depth(std::string_view folder);

  private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };
    void AppendNow(std::string_view folder, const CList& record, const std::vector<Place>& places,
                   std::string& out) const;

    // Each folder path ("/sub/dir/") on the way of a line that a line of the record renames:
    // the number of that line.
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> renamedBy_;
};

}  // namespace velmor::execute
