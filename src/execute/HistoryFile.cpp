#include "execute/HistoryFile.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "engine/Text.h"
#include "execute/FolderRenamer.h"
#include "platform/DataFiles.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace velmor::execute {

namespace {

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
    }
    return lines;
}

// Writes history to path, or removes path when the history is empty.
int Store(const std::string& path, const ChangeHistory& history) {
    return history.Empty() ? platform::RemoveFile(path)
                           : platform::ReplaceFile(path, FormatHistory(history));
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

std::string FormatHistory(const ChangeHistory& history) {
    std::string text;
    const std::vector<CList>& records = history.Records();
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        text += EscapeField(it->header);
        text += "\r\n";
        for (const ChangeLine& line : it->lines) {
            text += FormatChangeLine(line);
            text += "\r\n";
        }
        text += "!\r\n";
    }
    return text;
}

void ParseHistory(std::string_view text, ChangeHistory& history, std::string_view& journal) {
    history.Clear();
    journal = {};
    const std::vector<std::string_view> lines = SplitLines(text);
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

    history.Clear();
    std::string text;
    const int readError = platform::ReadWholeFile(todayPath, text);
    if (readError != 0 && readError != ENOENT) {
        return readError;
    }
    std::string_view journal;
    ParseHistory(text, history, journal);
    bool rewrite = !journal.empty();
    // Looked up from each record's folder down, never through a link below it.
    FolderRenamer folders;
    const EntryProbe exists = [&folders](const std::string& top, std::string_view folder,
                                         const std::string& name) {
        return folders.Exists(top, folder, name.c_str());
    };
    recovered_ += ReplayJournal(journal, history, exists);

    // A crash on another day may have left a run under way there.
    std::vector<CList> carried;
    std::vector<std::pair<std::string, std::string>> cleaned;
    if (const auto entries = platform::ReadFolder(folder_)) {
        for (const platform::FolderEntry& entry : *entries) {
            if (entry.isFolder || !IsHistoryFileName(entry.name) || entry.name == todayName) {
                continue;
            }
            const std::string path = platform::JoinPath(folder_, entry.name);
            std::string otherText;
            if (platform::ReadWholeFile(path, otherText) != 0) {
                continue;
            }
            ChangeHistory other;
            std::string_view otherJournal;
            ParseHistory(otherText, other, otherJournal);
            if (otherJournal.empty()) {
                continue;
            }
            const std::size_t before = carried.size();
            recovered_ += ReplayJournal(otherJournal, other, exists, &carried);
            rewrite = rewrite || carried.size() > before;
            // Written without its journal, and without what it carried, once today's file
            // holds that.
            std::vector<CList> kept = other.Records();
            for (std::size_t c = before; c < carried.size(); ++c) {
                const auto it = std::find(kept.rbegin(), kept.rend(), carried[c]);
                if (it != kept.rend()) {
                    kept.erase(std::next(it).base());
                }
            }
            ChangeHistory finished;
            for (CList& record : kept) {
                finished.Push(std::move(record));
            }
            cleaned.emplace_back(path, FormatHistory(finished));
        }
    }
    for (CList& record : carried) {
        history.Push(std::move(record));
    }
    if (rewrite) {
        if (const int error = Store(todayPath, history); error != 0) {
            return error;
        }
    }
    for (const auto& [path, records] : cleaned) {
        records.empty() ? platform::RemoveFile(path) : platform::ReplaceFile(path, records);
    }
    journal_ = Journal(todayPath);
    return 0;
}

int HistoryStore::Save(const ChangeHistory& history, const LocalDateTime& today) {
    if (!advRecovery_) {
        return 0;
    }
    journal_.Detach();
    const std::string todayName = HistoryFileName(today);
    if (const int error = Store(platform::JoinPath(folder_, todayName), history); error != 0) {
        return error;
    }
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
