#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Text.h"
#include "execute/EntryReport.h"
#include "execute/MessageSink.h"
#include "model/FileEntry.h"
#include "model/LocalDateTime.h"

namespace velmor::listing {
class NameCollator;
}

// The two rules of the "etc..." page: stamping a last-write time on the selected entries and
// setting their attributes. Neither is recorded in the change history: they cannot be undone.

namespace velmor::execute {

/// What each stamped entry adds to the time of the next. Comments name the stored settings.
struct TimestampStep {
    int hours = 0;    ///< OffsetTime_Hour, 0-23
    int minutes = 0;  ///< OffsetTime_Min, 0-59
    int seconds = 0;  ///< OffsetTime_Sec, 0-59

    bool IsValid() const {
        return hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59 && seconds >= 0 &&
               seconds <= 59;
    }
};

/// The timestamp rule as its page sets it: the date and time text, what each stamped entry adds,
/// and whether the rows show seconds (the arguments of ChangeTimestamps).
struct TimestampRule {
    std::string dateTimeText;
    TimestampStep step;
    bool withSeconds = false;
};

/// The date and time text of the timestamp rule, "yyyy/mm/dd hh:nn" (16 characters, digits in
/// place of the letters), as a local date and time with 0 seconds; nullopt when the text is not of
/// that form or names no real date and time (a year 0000, a 30th of February, an hour 24).
std::optional<LocalDateTime> ParseTimestampText(std::string_view text);

/// time moved on by step as a wall clock moves: the seconds carry into minutes, hours, days,
/// months and years; no time zone is involved. dayOfWeek is set for the result.
LocalDateTime AddTimestampStep(const LocalDateTime& time, const TimestampStep& step);

/// time as the DOS date form keeps it: the seconds rounded down to even; nullopt for a year
/// before 1980 or after 2107, which that form cannot hold.
std::optional<LocalDateTime> ToDosTime(const LocalDateTime& time);

/// The state of one attribute switch: Keep (undecided) leaves the entry's bit as it is.
enum class AttributeSwitch { Keep, Set, Clear };

/// The four switches of the attribute rule.
struct AttributeSwitches {
    AttributeSwitch readOnly = AttributeSwitch::Keep;
    AttributeSwitch hidden = AttributeSwitch::Keep;
    AttributeSwitch archive = AttributeSwitch::Keep;
    AttributeSwitch system = AttributeSwitch::Keep;
};

/// What both rules act on: the selected rows of the list, in list order.
struct EntryChangeTarget {
    /// The listed folder (the path box above the list): an entry's path is this folder, its
    /// relative path and its name, joined by single "/". The entries are reached from it down
    /// without following a symbolic link below it (it may be one itself), so a subfolder swapped
    /// for a link since the listing changes nothing outside, and a path may be of any length.
    std::string folder;
    /// The rows; their modified or attributes texts follow each change, and they are sorted
    /// afterwards by sortKey. Required.
    std::vector<FileEntry>* rows = nullptr;
    int sortKey = 1;
    /// The order of SortList. Required.
    const listing::NameCollator* collator = nullptr;
    /// The scheme of the names and of the messages.
    engine::Scheme scheme = engine::Scheme::Utf8;
    /// Where the messages go. Required.
    MessageSink* messages = nullptr;
    /// Learns each entry's outcome as it is settled (Stamped or Changed, or Failed). Null: nobody.
    EntryReportSink* entries = nullptr;
};

struct EntryChangeOutcome {
    int changed = 0;     ///< entries changed on disk
    int failed = 0;      ///< entries whose change failed, one error message each
    bool ended = false;  ///< the command ended early: a bad date text or step, or no folder
};

/// Stamps the last-write time read from dateTimeText on every selected row's entry (files,
/// folders and symbolic links, each itself), in list order, adding step after each success; the
/// access time stays. The time on disk is the DOS form of it (seconds rounded down to even), while
/// the modified text of the row shows it as it is ("yyyy/mm/dd hh:nn", with ":ss" when
/// withSeconds). A file without its owner's write permission (R) is not stamped, nor is any entry
/// at a time the DOS form cannot hold or that a clock change skips in the local time zone, nor
/// one that is gone since the listing: each such entry, and each one the system refuses, gives
/// its error message and does not move the time on. A bad dateTimeText gives its error message
/// and touches nothing; an invalid step gives its error message after the first success and ends
/// the command there; a folder that cannot be entered ends it silently. Unless ended, the rows
/// are re-sorted and the number stamped, if any, is shown.
EntryChangeOutcome ChangeTimestamps(std::string_view dateTimeText, const TimestampStep& step,
                                    bool withSeconds, const EntryChangeTarget& target);

/// Sets the attributes of every selected row's entry that is not a folder, in list order; an
/// entry gone since the listing fails. A symbolic link is taken as itself: Linux gives it neither
/// permissions nor extended attributes, so any change it would need fails. The new value has the
/// read-only, hidden, archive and system bits from the switches (Keep: as the entry has them); any
/// other bit the entry kept is dropped. Read-only is the owner's write permission; hidden, archive
/// and system live in user.DOSATTRIB, so a name beginning with "." stays hidden whatever hidden is
/// set to. A failure gives its error message and the loop goes on; a success sets the row's
/// attributes text to what the entry now has. Then the rows are re-sorted and the number changed,
/// if any, is shown.
EntryChangeOutcome ChangeAttributes(const AttributeSwitches& switches,
                                    const EntryChangeTarget& target);

}  // namespace velmor::execute
