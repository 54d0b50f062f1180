#include "execute/HistoryFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>

#include "engine/Text.h"
#include "execute/FolderRenamer.h"
#include "platform/DataFiles.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"

namespace velmor::execute {

namespace {

// The first line of a file in the append-only layout; a file without it holds the records
// newest first and is read whole, once, and written anew in this layout.
constexpr std::string_view kLayoutLine = kHistoryFirstLine;
constexpr std::size_t kChunk = 1 << 16;
// The fewest bytes a record takes: "+", LF, "!", LF.
constexpr long long kSmallestRecord = 4;

// A record line, a "!" line, and a commit line hold their numbers in decimal.
bool ReadOffset(std::string_view text, long long& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

// Whether count records, the newest at top, fit between the first line and the commit line at
// end: a count that no file of that size can hold would be taken as the undo depth.
bool FitsIn(std::size_t count, long long top, std::uint64_t end) {
    if (count == 0) {
        return true;
    }
    const auto first = static_cast<long long>(kLayoutLine.size());
    if (top < first || static_cast<std::uint64_t>(top) + kSmallestRecord > end) {
        return false;
    }
    return count - 1 <= static_cast<std::uint64_t>((top - first) / kSmallestRecord);
}

// "=COUNT TOP" (or "=0"): the history holds COUNT records, the newest starting at TOP.
bool ReadCommit(std::string_view line, std::size_t& count, long long& top) {
    if (line.empty() || line.front() != '=') {
        return false;
    }
    line.remove_prefix(1);
    const std::size_t space = line.find(' ');
    long long value = 0;
    if (!ReadOffset(line.substr(0, space), value)) {
        return false;
    }
    count = static_cast<std::size_t>(value);
    top = kNotStored;
    if (space == std::string_view::npos) {
        return count == 0;
    }
    return count != 0 && ReadOffset(line.substr(space + 1), top);
}

std::string_view StripCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

int ReadError() {
    return errno != 0 ? errno : EIO;
}

// The record stored at offset of the file at path: "+HEADER", its lines, and "!BELOW" (empty
// for the oldest record). A record lies behind the first line, and the one under it was written
// before it: a link that does not point back is damage (a walk along it might never end).
int ReadRecordAt(const std::string& path, long long offset, CList& record, long long& below) {
    if (offset < static_cast<long long>(kLayoutLine.size())) {
        return kHistoryDamaged;
    }
    errno = 0;
    const auto file = platform::RegularFile::Open(path);
    if (!file) {
        return ReadError();
    }
    record = CList();
    std::string buffer;
    std::size_t at = 0;
    auto position = static_cast<std::uint64_t>(offset);
    bool first = true;
    for (;;) {
        const std::size_t end = buffer.find('\n', at);
        if (end == std::string::npos) {
            if (position >= file->Size()) {
                return kHistoryDamaged;  // the record ends before its "!" line
            }
            auto chunk = file->ReadAt(position, kChunk);
            if (!chunk || chunk->empty()) {
                return ReadError();
            }
            position += chunk->size();
            buffer.erase(0, at);
            at = 0;
            buffer += *chunk;
            continue;
        }
        const std::string_view line = StripCr(std::string_view(buffer).substr(at, end - at));
        at = end + 1;
        if (first) {
            if (line.empty() || line.front() != '+') {
                return kHistoryDamaged;
            }
            record.header = UnescapeField(line.substr(1));
            first = false;
        } else if (!line.empty() && line.front() == '!') {
            below = kNotStored;
            if (line.size() == 1) {
                return 0;
            }
            return ReadOffset(line.substr(1), below) &&
                           below >= static_cast<long long>(kLayoutLine.size()) && below < offset
                       ? 0
                       : kHistoryDamaged;
        } else if (!line.empty()) {
            record.lines.push_back(ParseChangeLine(line));
        }
    }
}

RecordFetch FetchFrom(const std::string& path) {
    return [path](long long offset, CList& record, long long& below) {
        return ReadRecordAt(path, offset, record, below);
    };
}

// What the history file at path holds, as far as a Load needs it.
struct Log {
    bool exists = false;
    bool current = false;  // in the append-only layout
    std::string tail;      // behind the last commit line: the journal of an unfinished session
};

// Reads the file backwards from its end to its last complete commit line.
int ReadCommitted(const platform::RegularFile& file, ChangeHistory& history,
                  const std::string& path, Log& log) {
    std::string text;  // the bytes from start to the end of the file
    std::uint64_t start = file.Size();
    std::size_t chunk = 4096;  // most often the commit line is all there is to read
    std::size_t searchFrom = std::string::npos;
    for (;;) {
        for (std::size_t at = text.rfind("\n=", searchFrom); at != std::string::npos;
             at = at == 0 ? std::string::npos : text.rfind("\n=", at - 1)) {
            const std::size_t end = text.find('\n', at + 1);
            std::size_t count = 0;
            long long top = kNotStored;
            if (end != std::string::npos &&
                ReadCommit(StripCr(std::string_view(text).substr(at + 1, end - at - 1)), count,
                           top)) {
                if (!FitsIn(count, top, start + at + 1)) {
                    return kHistoryDamaged;
                }
                history.Open(count, top, FetchFrom(path));
                log.tail = text.substr(end + 1);
                return 0;
            }
        }
        const std::uint64_t floor = kLayoutLine.size() - 1;  // the layout line's LF
        if (start <= floor) {
            log.tail = text.substr(static_cast<std::size_t>(floor + 1 - start));
            return 0;
        }
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, start - floor));
        start -= size;
        auto bytes = file.ReadAt(start, size);
        if (!bytes || bytes->size() != size) {
            return ReadError();
        }
        // Search again only where a new line start may be: the new bytes and the seam.
        searchFrom = size;
        text.insert(0, *bytes);
        chunk *= 2;
    }
}

// Fills history from the file at path (none there: an empty history in no layout).
int ReadLog(const std::string& path, ChangeHistory& history, Log& log) {
    history.Open(0, kNotStored, FetchFrom(path));
    errno = 0;
    const auto file = platform::RegularFile::Open(path);
    if (!file) {
        return errno == ENOENT ? 0 : ReadError();
    }
    log.exists = true;
    const auto head = file->ReadHead(kLayoutLine.size());
    if (!head) {
        return ReadError();
    }
    if (*head == kLayoutLine) {
        log.current = true;
        return ReadCommitted(*file, history, path, log);
    }
    std::string text;
    if (const int error = platform::ReadWholeFile(path, text); error != 0) {
        return error;
    }
    std::string_view journal;
    ParseHistory(text, history, journal);
    log.tail = journal;
    return 0;
}

// The journal in a tail: up to the first record a session was writing when it stopped.
std::string_view JournalOf(std::string_view tail) {
    const std::size_t record = tail.starts_with('+') ? 0 : tail.find("\n+");
    return tail.substr(0, record == std::string_view::npos ? tail.size() : record);
}

// About the bytes AppendRecords adds (more when a field needs escapes): 100,000 renames make
// some 10 MB of text, and a text grown by doubling would hold its old and its new buffer at once
// when the run's memory is at its peak.
std::size_t RecordBytes(const ChangeHistory& history, const std::vector<long long>& offsets) {
    constexpr std::size_t kLineEnds = 8;  // tabs, CR LF, the record's marks
    constexpr std::size_t kNumbers = 64;  // offsets and the commit line
    std::size_t bytes = kNumbers;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] != kNotStored) {
            continue;
        }
        const CList& record = history.Held()[i];
        bytes += record.header.size() + kLineEnds + kNumbers;
        for (const ChangeLine& line : record.lines) {
            bytes += line.folder.size() + line.oldName.size() + line.tempName.size() +
                     line.newName.size() + kLineEnds;
        }
    }
    return bytes;
}

// The held records not yet stored, as they land when text is written at base, and the commit
// line; returns where each held record is then.
std::vector<long long> AppendRecords(const ChangeHistory& history, long long base,
                                     std::string& text) {
    std::vector<long long> offsets = history.HeldOffsets();
    text.reserve(text.size() + RecordBytes(history, offsets));
    long long below = history.BeneathTop();
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == kNotStored) {
            offsets[i] = base + static_cast<long long>(text.size());
            const CList& record = history.Held()[i];
            text += '+';
            AppendEscaped(text, record.header);
            text += "\r\n";
            for (const ChangeLine& line : record.lines) {
                AppendChangeLine(text, line);
                text += "\r\n";
            }
            text += '!';
            if (below != kNotStored) {
                text += std::to_string(below);
            }
            text += "\r\n";
        }
        below = offsets[i];
    }
    text += '=' + std::to_string(history.Depth());
    if (!history.Empty()) {
        text += ' ' + std::to_string(below);
    }
    text += "\r\n";
    return offsets;
}

// Writes the file at path anew in the append-only layout, with every record of history.
int Rewrite(const std::string& path, ChangeHistory& history) {
    std::string text(kLayoutLine);
    const std::vector<long long> offsets = AppendRecords(history, 0, text);
    if (const int error = platform::ReplaceFile(path, text); error != 0) {
        return error;
    }
    history.Stored(offsets);
    return 0;
}

// Appends the records not yet stored and the commit line to the file at path, synced; a file
// cut off inside a line is first cut back to its last whole line, so that nothing appended
// joins a broken one.
int Append(const std::string& path, ChangeHistory& history, std::size_t brokenBytes) {
    platform::AppendFile file;
    if (const int error = file.Open(path); error != 0) {
        return error;
    }
    long long base = file.Length();
    if (base < 0) {
        return EIO;
    }
    if (brokenBytes != 0) {
        base -= static_cast<long long>(brokenBytes);
        if (const int error = file.CutTo(base); error != 0) {
            return error;
        }
    }
    const bool newRecords = history.HoldsUnstored();
    std::string text(base == 0 ? kLayoutLine : std::string_view());
    const std::vector<long long> offsets = AppendRecords(history, base, text);
    int error = file.Append(text);
    // A commit that only points back at records already synced needs no sync of its own: lost
    // in a crash, it is found again from the journal before it, which was synced.
    if (error == 0 && (newRecords || base == 0)) {
        error = file.Sync();
    }
    if (error != 0) {
        (void)file.CutTo(base);
        return error;
    }
    history.Stored(offsets);
    return 0;
}

}  // namespace

std::string HistoryFileName(const LocalDateTime& day) {
    return "Undo_" + engine::ZeroFilled(day.year, 4) + "_" + engine::ZeroFilled(day.month, 2) +
           engine::ZeroFilled(day.day, 2) + ".txt";
}

bool IsHistoryFileName(std::string_view name) {
    return name.size() == 18 && name.starts_with("Undo_") && name[9] == '_' &&
           name.ends_with(".txt");
}

void ParseHistory(std::string_view text, ChangeHistory& history, std::string_view& journal) {
    history.Clear();
    journal = {};
    const std::vector<std::string_view> lines = engine::SplitLines(text);
    std::size_t last = lines.size();
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (lines[i] == "!") {
            last = i;
            break;
        }
    }
    const std::size_t behind = last == lines.size() ? 0 : last + 1;
    for (std::size_t i = behind; i < lines.size(); ++i) {
        if (!lines[i].empty() && lines[i].front() == '*') {
            journal = text.substr(static_cast<std::size_t>(lines[i].data() - text.data()));
            break;
        }
    }
    if (last == lines.size()) {
        return;
    }
    // Read from the last line up: each record's lines are gathered in reverse.
    std::vector<std::vector<std::string_view>> gathered;
    for (std::size_t i = last + 1; i-- > 0;) {
        if (lines[i] == "!") {
            gathered.emplace_back();
        } else if (!lines[i].empty()) {
            gathered.back().push_back(lines[i]);
        }
    }
    for (const auto& reversed : gathered) {
        CList record;
        if (!reversed.empty()) {
            record.header = UnescapeField(reversed.back());
            for (std::size_t j = reversed.size() - 1; j-- > 0;) {
                record.lines.push_back(ParseChangeLine(reversed[j]));
            }
        }
        history.Push(std::move(record));
    }
}

HistoryStore::HistoryStore(std::string folder, bool advRecovery)
    : folder_(std::move(folder)), advRecovery_(advRecovery) {}

int HistoryStore::Load(ChangeHistory& history, const LocalDateTime& today) {
    recovered_ = 0;
    journal_ = Journal();
    if (!advRecovery_) {
        return 0;
    }
    if (const int error = platform::MakeFolders(folder_); error != 0) {
        return error;
    }
    const std::string todayName = HistoryFileName(today);
    const std::string todayPath = platform::JoinPath(folder_, todayName);

    Log log;
    if (const int error = ReadLog(todayPath, history, log); error != 0) {
        return error;
    }
    // Looked up from each record's folder down, never through a link below it.
    FolderRenamer folders;
    const EntryProbe exists = [&folders](const std::string& top, std::string_view folder,
                                         const std::string& name) {
        return folders.Exists(top, folder, name.c_str());
    };
    recovered_ += ReplayJournal(JournalOf(log.tail), history, exists);

    // A crash on another day may have left a run under way there.
    std::vector<CList> carried;
    std::vector<std::string> finished;
    if (const auto entries = platform::ReadFolder(folder_)) {
        for (const platform::FolderEntry& entry : *entries) {
            if (entry.isFolder || !IsHistoryFileName(entry.name) || entry.name == todayName) {
                continue;
            }
            const std::string path = platform::JoinPath(folder_, entry.name);
            ChangeHistory other;
            Log otherLog;
            if (ReadLog(path, other, otherLog) != 0) {
                continue;
            }
            const std::string_view otherJournal = JournalOf(otherLog.tail);
            if (otherJournal.empty()) {
                continue;
            }
            recovered_ += ReplayJournal(otherJournal, other, exists, &carried);
            finished.push_back(path);
        }
    }
    for (CList& record : carried) {
        history.Push(std::move(record));
    }
    if (!log.current && (log.exists || !history.Empty())) {
        if (const int error = Rewrite(todayPath, history); error != 0) {
            return error;
        }
    } else if (!log.tail.empty() || !carried.empty()) {
        const std::size_t lineEnd = log.tail.rfind('\n');
        const std::size_t broken =
            lineEnd == std::string::npos ? log.tail.size() : log.tail.size() - lineEnd - 1;
        if (const int error = Append(todayPath, history, broken); error != 0) {
            return error;
        }
    }
    // What they carried is in today's file now; the day's end would remove them anyway.
    for (const std::string& path : finished) {
        (void)platform::RemoveFile(path);
    }
    settledSize_ = platform::FileLength(todayPath);
    settledDepth_ = history.Depth();
    journal_ = Journal(todayPath);
    return 0;
}

int HistoryStore::Save(ChangeHistory& history, const LocalDateTime& today) {
    if (!advRecovery_) {
        return 0;
    }
    journal_.Detach();
    const std::string todayName = HistoryFileName(today);
    const std::string todayPath = platform::JoinPath(folder_, todayName);
    // An empty history needs no file; otherwise only what changed since the Load is appended.
    const bool grown = platform::FileLength(todayPath) != settledSize_;
    const bool changed = grown || history.HoldsUnstored() || history.Depth() != settledDepth_;
    if (const int error = history.Empty() ? platform::RemoveFile(todayPath)
                          : changed       ? Append(todayPath, history, 0)
                                          : 0;
        error != 0) {
        return error;
    }
    settledSize_ = platform::FileLength(todayPath);
    settledDepth_ = history.Depth();
    int result = 0;
    if (const auto entries = platform::ReadFolder(folder_)) {
        for (const platform::FolderEntry& entry : *entries) {
            if (!entry.isFolder && IsHistoryFileName(entry.name) && entry.name != todayName) {
                if (const int error = platform::RemoveFile(platform::JoinPath(folder_, entry.name));
                    error != 0 && result == 0) {
                    result = error;
                }
            }
        }
    }
    return result;
}

}  // namespace velmor::execute
