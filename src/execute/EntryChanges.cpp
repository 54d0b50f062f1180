#include "execute/EntryChanges.h"

#include <cerrno>
#include <cstdint>
#include <string>

#include "engine/Codec.h"
#include "listing/ColumnText.h"
#include "listing/NaturalOrder.h"
#include "platform/EntryChange.h"
#include "platform/FolderHandle.h"
#include "platform/FolderReader.h"
#include "platform/Paths.h"

namespace velmor::execute {

namespace {

// The texts of these rules, in UTF-8; shown in the active scheme.
constexpr std::string_view kStampFailed =
    "\nの日付変更に失敗しました。\n\n読み取り属性になっている可能性があります。";
constexpr std::string_view kStampSucceeded = " 個のタイムスタンプ変更に成功しました！";
constexpr std::string_view kAttributesFailed = "\nの属性変更に失敗しました。";
constexpr std::string_view kAttributesSucceeded = " 個の属性変更に成功しました！";
// Begins with the closing quote; ChangeTimestamps puts the opening quote and the typed text in
// front.
constexpr std::string_view kInvalidDateTime = "' は正しい日付と時刻ではありません。";
constexpr std::string_view kInvalidStep =
    " は時間の間隔として正しくありません (時 0-23、分 0-59、秒 0-59)。";

constexpr std::int64_t kSecondsPerDay = 86400;

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12, as it indexes the table; ParseTimestampText checks it first.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // Years are counted from March, so that a leap day is the last day of its year and shifts no
    // later month. January and February therefore belong to the year before.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // With March as month 0, (153 * m + 2) / 5 gives the days before month m: 0, 31, 61 and so on.
    // For 2000-03-01 dayOfYear is 0 and era is 5, so the result is 5 * 146097 - 719468 = 11017.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

LocalDateTime CivilFromSeconds(std::int64_t seconds) {
    std::int64_t days = seconds / kSecondsPerDay;
    std::int64_t inDay = seconds % kSecondsPerDay;
    // Division truncates toward zero, so a time before 1970 needs its remainder made positive: -1
    // second becomes day -1 at 86399, which is 1969-12-31 23:59:59.
    if (inDay < 0) {
        inDay += kSecondsPerDay;
        --days;
    }
    LocalDateTime time;
    // Sunday is 0. Adding 11, which is 4 + 7, keeps the sum positive for negative days: day 0
    // gives 4 and day -1 gives 3.
    time.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    time.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    time.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    time.year = static_cast<int>(yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0));
    time.hour = static_cast<int>(inDay / 3600);
    time.minute = static_cast<int>(inDay / 60 % 60);
    time.second = static_cast<int>(inDay % 60);
    return time;
}

// The inverse of CivilFromSeconds. It checks no ranges, and the seconds are those of a wall clock,
// not of UTC.
std::int64_t CivilSeconds(const LocalDateTime& time) {
    return DaysFromCivil(time.year, time.month, time.day) * kSecondsPerDay + time.hour * 3600 +
           time.minute * 60 + time.second;
}

// The digits of text[at, at + count) as a number; -1 when one of them is not a digit.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Used for the failure messages only; the changes themselves go by folder descriptor and name.
std::string EntryPath(const std::string& folder, const FileEntry& row) {
    return platform::JoinPath(platform::JoinPath(folder, row.relativePath), row.name);
}

// A row's entry as the rules reach it: by the descriptor of its folder, opened from the listed
// folder down without following a link, so that a subfolder swapped for a link since the listing
// leads nowhere; kind Missing when the entry or its folder is gone.
struct ReachedEntry {
    int folderFd = -1;
    platform::EntryAttributes attributes;
};

// The error of a folder that does not open is dropped, so callers see the default attributes and a
// descriptor of -1. withStored must be true for a caller that reads attributes.stored, as
// ChangeAttributes does.
ReachedEntry Reach(platform::TreeFolders& folders, const EntryChangeTarget& target,
                   const FileEntry& row, bool withStored) {
    ReachedEntry entry;
    int error = 0;
    entry.folderFd = folders.Fd(target.folder, row.relativePath, error);
    if (entry.folderFd >= 0) {
        entry.attributes = platform::ReadEntryAttributes(entry.folderFd, row.name, withStored);
    }
    return entry;
}

bool Decide(AttributeSwitch state, bool current) {
    return state == AttributeSwitch::Keep ? current : state == AttributeSwitch::Set;
}

void Show(const EntryChangeTarget& target, MessageKind kind, std::string text) {
    target.messages->ShowMessage(kind, text);
}

// Tells the target's sink, if any, what became of row: done, showing value now, or failed with
// error and message.
void Report(const EntryChangeTarget& target, const FileEntry& row, EntryStatus done,
            std::string_view value, int error = 0, std::string_view message = {}) {
    if (target.entries == nullptr) {
        return;
    }
    EntryReport report;
    report.status = error == 0 ? done : EntryStatus::Failed;
    report.folder = target.folder;
    report.relativePath = row.relativePath;
    report.oldName = row.name;
    report.newName = row.name;
    report.value = value;
    report.error = error;
    report.message = message;
    target.entries->EntryDone(report);
}

void ShowSummary(const EntryChangeTarget& target, int count, std::string_view text) {
    if (count > 0) {
        Show(target, MessageKind::Information,
             std::to_string(count) + engine::FromUtf8(text, target.scheme));
    }
}

}  // namespace

std::optional<LocalDateTime> ParseTimestampText(std::string_view text) {
    // The length is tested first, which keeps the fixed positions below within the text.
    if (text.size() != 16 || text[4] != '/' || text[7] != '/' || text[10] != ' ' ||
        text[13] != ':') {
        return std::nullopt;
    }
    LocalDateTime time;
    time.year = Digits(text, 0, 4);
    time.month = Digits(text, 5, 2);
    time.day = Digits(text, 8, 2);
    time.hour = Digits(text, 11, 2);
    time.minute = Digits(text, 14, 2);
    time.second = 0;
    // A field with a non-digit is -1 and falls below its lower bound. The month is tested before
    // the day because DaysInMonth depends on it; 2023/02/29 fails here, as 29 is more than 28.
    if (time.year < 1 || time.month < 1 || time.month > 12 || time.day < 1 ||
        time.day > DaysInMonth(time.year, time.month) || time.hour < 0 || time.hour > 23 ||
        time.minute < 0 || time.minute > 59) {
        return std::nullopt;
    }
    // The round trip through seconds leaves the date and time as they are and fills in dayOfWeek.
    return CivilFromSeconds(CivilSeconds(time));
}

LocalDateTime AddTimestampStep(const LocalDateTime& time, const TimestampStep& step) {
    return CivilFromSeconds(CivilSeconds(time) + std::int64_t{step.hours} * 3600 +
                            std::int64_t{step.minutes} * 60 + step.seconds);
}

std::optional<LocalDateTime> ToDosTime(const LocalDateTime& time) {
    if (time.year < 1980 || time.year > 2107) {
        return std::nullopt;
    }
    LocalDateTime dos = time;
    // Clears the lowest bit, so 59 becomes 58 and the minute never changes.
    dos.second &= ~1;
    return dos;
}

EntryChangeOutcome ChangeTimestamps(std::string_view dateTimeText, const TimestampStep& step,
                                    bool withSeconds, const EntryChangeTarget& target) {
    EntryChangeOutcome outcome;
    std::optional<LocalDateTime> time = ParseTimestampText(dateTimeText);
    if (!time) {
        Show(target, MessageKind::Error,
             "'" + std::string(dateTimeText) + engine::FromUtf8(kInvalidDateTime, target.scheme));
        outcome.ended = true;
        return outcome;
    }
    if (!platform::CanEnterFolder(target.folder)) {
        outcome.ended = true;
        return outcome;
    }
    platform::TreeFolders folders;
    for (FileEntry& row : *target.rows) {
        if (!row.selected) {
            continue;
        }
        const ReachedEntry entry = Reach(folders, target, row, false);
        const std::optional<LocalDateTime> onDisk = ToDosTime(*time);
        int error = 0;
        if (entry.attributes.kind == platform::EntryKind::Missing) {
            error = ENOENT;
        } else if (entry.attributes.kind == platform::EntryKind::File &&
                   entry.attributes.readOnly) {
            // A read-only file cannot be opened for writing, whoever asks; its owner clears R
            // first (the attribute rule does).
            error = EACCES;
        } else if (!onDisk) {
            error = EINVAL;
        } else {
            error = platform::SetLastWriteTime(entry.folderFd, row.name, *onDisk);
        }
        if (error != 0) {
            const std::string text =
                EntryPath(target.folder, row) + engine::FromUtf8(kStampFailed, target.scheme);
            Show(target, MessageKind::Error, text);
            Report(target, row, EntryStatus::Stamped, "", error, text);
            ++outcome.failed;
            continue;
        }
        row.modified = listing::FormatModified(*time, withSeconds);
        Report(target, row, EntryStatus::Stamped, row.modified);
        ++outcome.changed;
        if (!step.IsValid()) {
            Show(target, MessageKind::Error,
                 std::to_string(step.hours) + ":" + std::to_string(step.minutes) + ":" +
                     std::to_string(step.seconds) + engine::FromUtf8(kInvalidStep, target.scheme));
            outcome.ended = true;
            return outcome;
        }
        time = AddTimestampStep(*time, step);
    }
    listing::SortList(*target.rows, target.sortKey, *target.collator);
    ShowSummary(target, outcome.changed, kStampSucceeded);
    return outcome;
}

EntryChangeOutcome ChangeAttributes(const AttributeSwitches& switches,
                                    const EntryChangeTarget& target) {
    EntryChangeOutcome outcome;
    platform::TreeFolders folders;
    for (FileEntry& row : *target.rows) {
        if (!row.selected) {
            continue;
        }
        const ReachedEntry reached = Reach(folders, target, row, true);
        const platform::EntryAttributes& entry = reached.attributes;
        if (entry.kind == platform::EntryKind::Folder) {
            continue;
        }
        const std::uint32_t stored = entry.stored.value_or(0);
        const bool readOnly = Decide(switches.readOnly, entry.readOnly);
        // Keep means the bit as stored: a name beginning with "." hides the entry by itself and
        // is no reason to store the bit.
        std::uint32_t bits = 0;
        if (Decide(switches.hidden, (stored & platform::dos::kHidden) != 0)) {
            bits |= platform::dos::kHidden;
        }
        if (Decide(switches.archive, (stored & platform::dos::kArchive) != 0)) {
            bits |= platform::dos::kArchive;
        }
        if (Decide(switches.system, (stored & platform::dos::kSystem) != 0)) {
            bits |= platform::dos::kSystem;
        }
        const int error =
            entry.kind == platform::EntryKind::Missing
                ? ENOENT
                : platform::SetEntryAttributes(reached.folderFd, row.name, readOnly, bits);
        if (error != 0) {
            const std::string text =
                EntryPath(target.folder, row) + engine::FromUtf8(kAttributesFailed, target.scheme);
            Show(target, MessageKind::Error, text);
            Report(target, row, EntryStatus::Changed, "", error, text);
            ++outcome.failed;
            continue;
        }
        if (readOnly) {
            bits |= platform::dos::kReadOnly;
        }
        if (platform::NameIsHidden(row.name)) {
            bits |= platform::dos::kHidden;
        }
        row.attributes = listing::FormatAttributes(bits);
        Report(target, row, EntryStatus::Changed, row.attributes);
        ++outcome.changed;
    }
    listing::SortList(*target.rows, target.sortKey, *target.collator);
    ShowSummary(target, outcome.changed, kAttributesSucceeded);
    return outcome;
}

}  // namespace velmor::execute
