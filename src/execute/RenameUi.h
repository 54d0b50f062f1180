#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/LocalDateTime.h"

// What the rename run and the undo need from the window around them, as small interfaces: the
// window implements them with its status line, dialogs and tree; velmor-cli prints; tests
// record. Messages themselves go through MessageSink. Every text handed over is in the active
// multibyte scheme, fixed parts and names alike.

namespace velmor::execute {

enum class StatusColour { WindowText, LightRed };

/// The status line, and the moments at which a long run lets pending window events through.
class StatusSink {
  public:
    virtual ~StatusSink() = default;
    virtual void ShowStatus(std::string_view text, StatusColour colour) = 0;
    /// Called after each renamed entry; the window handles pending events here (it may do so
    /// only every few milliseconds).
    virtual void ProcessEvents() {}
};

/// One row of a collision list: where, which entry, and the new name that collides.
struct CollisionRow {
    std::string folder;  ///< relative path + "/"
    std::string name;
    std::string newName;
    std::size_t row = 0;  ///< index of the entry in the rows

    friend bool operator==(const CollisionRow&, const CollisionRow&) = default;
};

/// What the duplicate dialog (TErrForm) shows, in the order it shows it: each list grouped by
/// folder in byte order, the rows of one folder in list order.
struct CollisionReport {
    std::string folder;                           ///< the listed folder, for the path label
    std::vector<CollisionRow> insideOverlaps;     ///< left list: held back, renamed in two phases
    std::vector<CollisionRow> outsideCollisions;  ///< right list: collisions with other files
};

/// The options of the dialog's group, by their index.
enum class CollisionOption {
    Individual = 0,        ///< "個別処理" (not done yet: says so, renames nothing)
    PrefixUnderscore = 1,  ///< "現在名の先頭に _ を付加" (not done yet either)
    SelectCollisions = 2,  ///< "重複ファイルのみ選択状態"
    Skip = 3,              ///< "処理しない"
};

/// The duplicate dialog: shown when new names collide with files outside the selection. The
/// dialog keeps the option last chosen while the program runs, starting on the first.
class CollisionDialog {
  public:
    virtual ~CollisionDialog() = default;
    /// The option chosen with "実行", or nullopt for "中断".
    virtual std::optional<CollisionOption> Choose(const CollisionReport& report) = 0;
};

/// What the undo confirmation (TRetForm) shows.
struct UndoPreview {
    std::string folder;              ///< the record's header, for the path label
    std::string countText;           ///< "計： " + lines + " Files"
    std::vector<std::string> lines;  ///< folder + old name + " \t← " + folder + new name
};

class UndoConfirmation {
  public:
    virtual ~UndoConfirmation() = default;
    /// true for OK.
    virtual bool Confirm(const UndoPreview& preview) = 0;
};

/// The list and folder tree of the window, as far as a run changes them. Every call may do
/// nothing (velmor-cli has neither).
class WindowHooks {
  public:
    virtual ~WindowHooks() = default;
    /// Relists the listed folder (RefreshList).
    virtual void RefreshList() {}
    /// A folder was renamed: oldName in the folder whose path is parentFolder is now newName.
    virtual void RenameFolderNode(std::string_view oldName, std::string_view newName,
                                  std::string_view parentFolder) {
        (void)oldName, (void)newName, (void)parentFolder;
    }
    /// The caption of the undo command ("戻す(" + depth + ")").
    virtual void SetUndoCaption(std::string_view caption) { (void)caption; }
};

/// The wall clock, replaceable in tests.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual LocalDateTime Now() const = 0;
};

/// The system's local time.
class SystemClock final : public Clock {
  public:
    LocalDateTime Now() const override;
};

}  // namespace velmor::execute
