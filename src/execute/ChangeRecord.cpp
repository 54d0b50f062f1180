/*
 * Keeps a stack of rename records and turns records into paths and tab-separated text. records_
 * and offsets_ run in parallel and hold the newest records in memory; beneath_ counts the older
 * ones, which are read back one at a time through fetch_ once memory is empty. A pushed record has
 * the offset kNotStored until Stored supplies a real one and drops all but the newest from memory.
 * AppendChangeLine and ParseChangeLine are the two directions of one line format, and escaping
 * keeps tabs and line ends in names from breaking it.
 */
#include "execute/ChangeRecord.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "execute/EntryNames.h"

namespace velmor::execute {

// Joins the parts without doubling a slash, but adds none: "/" with "/a/" and "b" gives "/a/b",
// while "/x" with "a/" and "b" gives "/xa/b".
std::string RecordPath(std::string_view header, std::string_view folder, std::string_view name) {
    std::string path(header);
    std::string_view rest = folder;
    while (!path.empty() && path.back() == '/' && !rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
    }
    path += rest;
    if (!path.empty() && path.back() == '/' && !name.empty() && name.front() == '/') {
        name.remove_prefix(1);
    }
    path += name;
    return path;
}

std::string RecordFolderPath(std::string_view header, std::string_view folder) {
    std::string path = RecordPath(header, folder, "");
    // The size test lets the root "/" keep its slash.
    if (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

namespace {

// "/" or "/" followed by folder names, each ending in "/".
bool IsSoundFolderField(std::string_view folder) {
    if (folder.empty() || folder.front() != '/' || folder.back() != '/') {
        return false;
    }
    folder.remove_prefix(1);
    while (!folder.empty()) {
        // The field ends in "/", so a slash is found as long as text is left, and slash + 1 cannot
        // wrap around.
        const std::size_t slash = folder.find('/');
        if (!IsAcceptableNewName(folder.substr(0, slash))) {
            return false;
        }
        folder.remove_prefix(slash + 1);
    }
    return true;
}

}  // namespace

bool IsSoundRecord(const CList& record) {
    const std::string& header = record.header;
    if (header.empty() || header.front() != '/' || header.find('\0') != std::string::npos) {
        return false;
    }
    // An empty tempName passes, and so does a record without lines.
    return std::all_of(record.lines.begin(), record.lines.end(), [](const ChangeLine& line) {
        return IsSoundFolderField(line.folder) && IsAcceptableNewName(line.oldName) &&
               IsAcceptableNewName(line.newName) &&
               (line.tempName.empty() || IsAcceptableNewName(line.tempName));
    });
}

namespace {

// Whether one of the eight bytes of word is a control character or a backslash, by the usual
// test for a byte below n in all eight at once: (word - n in every byte) & ~word has the high bit
// of such a byte set (a borrow can mark a byte only above one that is below n).
bool NeedsEscape(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    // A tab, 09, becomes E9 after the subtraction, and ~09 keeps its high bit, so it is marked. E3
    // becomes C3, but ~E3 has no high bit, so bytes from 0x80 up are not taken for control
    // characters.
    const std::uint64_t control = (word - 0x20 * kOnes) & ~word & kHighs;
    // The XOR turns a backslash into 0 and other bytes into something else, so the same test with
    // n = 1 finds it.
    const std::uint64_t other = word ^ ('\\' * kOnes);
    const std::uint64_t backslash = (other - kOnes) & ~other & kHighs;
    return (control | backslash) != 0;
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
    // Names rarely hold a character to escape: the text between two of them is appended at once,
    // and looked through eight bytes at a time.
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    const auto plainWordAt = [&text](std::size_t at) {
        std::uint64_t word;
        // memcpy because at need not be aligned for a 64-bit read; byte order does not matter to a
        // yes-or-no answer.
        std::memcpy(&word, text.data() + at, kWord);
        return !NeedsEscape(word);
    };
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        while (i + kWord <= text.size() && plainWordAt(i)) {
            i += kWord;
        }
        // The eight-byte steps can land exactly on the end, where text[i] must not be read.
        if (i == text.size()) {
            break;
        }
        const char c = text[i];
        // Every character to escape is a control character or the backslash.
        if (static_cast<unsigned char>(c) >= 0x20 && c != '\\') {
            continue;
        }
        // Other control characters stay as they are, inside the pending run. For "a", tab, "b" the
        // tab at i = 1 appends "a" and the escape and sets from to 2; the last append adds "b".
        const char* escaped = c == '\\'   ? "\\\\"
                              : c == '\t' ? "\\t"
                              : c == '\r' ? "\\r"
                              : c == '\n' ? "\\n"
                                          : nullptr;
        if (escaped != nullptr) {
            out.append(text, from, i - from);
            out += escaped;
            from = i + 1;
        }
    }
    out.append(text, from);
}

std::string EscapeField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

std::string UnescapeField(std::string_view text) {
    if (text.find('\\') == std::string_view::npos) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[i + 1]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            default:
                out += '\\';
                // Continues the for loop past the extra ++i: an unknown pair keeps its backslash,
                // and its second character is then read on its own.
                continue;
        }
        ++i;
    }
    return out;
}

void AppendChangeLine(std::string& out, const ChangeLine& line) {
    AppendEscaped(out, line.folder);
    out += '\t';
    AppendEscaped(out, line.oldName);
    out += '\t';
    AppendEscaped(out, line.tempName);
    out += '\t';
    AppendEscaped(out, line.newName);
}

std::string FormatChangeLine(const ChangeLine& line) {
    std::string text;
    AppendChangeLine(text, line);
    return text;
}

ChangeLine ParseChangeLine(std::string_view text) {
    std::string_view fields[4];
    for (int i = 0; i < 3; ++i) {
        // Splitting comes before unescaping, or a tab inside a name would end its field. With
        // fewer than three tabs the later fields stay empty; after the third, the rest goes to the
        // last field.
        const std::size_t tab = text.find('\t');
        if (tab == std::string_view::npos) {
            fields[i] = text;
            text = {};
            break;
        }
        fields[i] = text.substr(0, tab);
        text.remove_prefix(tab + 1);
    }
    fields[3] = text;
    return {UnescapeField(fields[0]), UnescapeField(fields[1]), UnescapeField(fields[2]),
            UnescapeField(fields[3])};
}

const CList& ChangeHistory::Top() const {
    FetchTop();
    return records_.back();
}

CList& ChangeHistory::Top() {
    FetchTop();
    return records_.back();
}

void ChangeHistory::FetchTop() const {
    // Reads just when memory is empty, so even the const callers can change the members here. With
    // nothing beneath either, records_ stays empty, and Top and Pop must not be called.
    if (!records_.empty() || beneath_ == 0) {
        return;
    }
    CList record;
    long long below = kNotStored;
    const int error = fetch_ ? fetch_(beneathTop_, record, below) : EIO;
    // A failed read still pushes an empty record, so Top has something to return; TopReadError
    // tells it from a real one.
    records_.push_back(error == 0 ? std::move(record) : CList());
    offsets_.push_back(beneathTop_);
    // Lowered after a failed read too, so repeated calls of Pop come to an end.
    --beneath_;
    bottomReadError_ = error;
    // One that cannot be read stays where it is, and nothing under it is reached: taken off, it
    // is read again.
    if (error == 0) {
        beneathTop_ = below;
        // A count larger than the records linked: the history ends with the last of them.
        if (below == kNotStored) {
            beneath_ = 0;
        }
    }
}

void ChangeHistory::Push(CList record) {
    records_.push_back(std::move(record));
    offsets_.push_back(kNotStored);
}

int ChangeHistory::TopReadError() const {
    FetchTop();
    // bottomReadError_ belongs to the lowest record in memory, which is the top one just when it
    // is alone.
    return records_.size() == 1 ? bottomReadError_ : 0;
}

void ChangeHistory::Pop() {
    FetchTop();
    records_.pop_back();
    offsets_.pop_back();
    // Left set, the error would be reported for the next record pushed.
    if (records_.empty()) {
        bottomReadError_ = 0;
    }
}

void ChangeHistory::Clear() {
    records_.clear();
    offsets_.clear();
    bottomReadError_ = 0;
    beneath_ = 0;
    beneathTop_ = kNotStored;
}

int ChangeHistory::Visit(const std::function<void(const CList&)>& visit) const {
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        visit(*it);
    }
    // Older records are followed through a local offset and not kept, so a visit leaves the stack
    // as it was. An error ends it after the newer records have already been passed to visit.
    long long offset = beneathTop_;
    for (std::size_t i = 0; i < beneath_; ++i) {
        CList record;
        long long below = kNotStored;
        if (!fetch_) {
            return EIO;
        }
        if (const int error = fetch_(offset, record, below); error != 0) {
            return error;
        }
        visit(record);
        offset = below;
    }
    return 0;
}

void ChangeHistory::Open(std::size_t count, long long top, RecordFetch fetch) {
    Clear();
    // Kept and called later, so whatever fetch refers to must live as long as it can be called.
    fetch_ = std::move(fetch);
    beneath_ = count;
    beneathTop_ = count == 0 ? kNotStored : top;
}

bool ChangeHistory::HoldsUnstored() const {
    return std::find(offsets_.begin(), offsets_.end(), kNotStored) != offsets_.end();
}

void ChangeHistory::Stored(const std::vector<long long>& offsets) {
    // offsets must hold one entry for each record in memory, oldest first.
    offsets_ = offsets;
    if (records_.size() > 1) {
        beneath_ += records_.size() - 1;
        // Read before the erase below removes it. With three records at 10, 20 and 30 and beneath_
        // at 2, beneath_ becomes 4, beneathTop_ 20, and just the record at 30 stays in memory; the
        // one at 10 is reached through what fetch_ gives as below for 20.
        beneathTop_ = offsets_[offsets_.size() - 2];
        records_.erase(records_.begin(), records_.end() - 1);
        offsets_.erase(offsets_.begin(), offsets_.end() - 1);
        bottomReadError_ = 0;  // one that could not be read is read again when it comes back
    }
}

std::string UndoCaption(std::size_t depth) {
    return "戻す(" + std::to_string(depth) + ")";
}

std::string LastRecordText(const ChangeHistory& history) {
    return history.Empty() ? std::string() : RecordText(history.Top());
}

std::string RecordText(const CList& record) {
    // Escaped like the fields, so a line end in the header cannot start another line.
    std::string text = EscapeField(record.header) + "\r\n";
    for (const ChangeLine& line : record.lines) {
        text += FormatChangeLine(line);
        text += "\r\n";
    }
    return text;
}

}  // namespace velmor::execute
