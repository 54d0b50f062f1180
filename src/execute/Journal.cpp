#include "execute/Journal.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <memory>
#include <unordered_set>
#include <utility>

#include "engine/Text.h"

namespace velmor::execute {

namespace {

char PlaceLetter(Place place) {
    return static_cast<char>(place);
}

bool ReadPlace(char letter, Place& place) {
    switch (letter) {
        case 'o':
            place = Place::Old;
            return true;
        case 't':
            place = Place::Temp;
            return true;
        case 'n':
            place = Place::New;
            return true;
        default:
            return false;
    }
}

bool ReadNumber(std::string_view text, std::size_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string_view NameAt(const ChangeLine& line, Place place) {
    switch (place) {
        case Place::Old:
            return line.oldName;
        case Place::Temp:
            return line.tempName.empty() ? line.newName : line.tempName;
        case Place::New:
            break;
    }
    return line.newName;
}

std::vector<Place> PlacesOfRecord(const CList& record) {
    std::vector<Place> places;
    places.reserve(record.lines.size());
    for (const ChangeLine& line : record.lines) {
        places.push_back(line.tempName.empty() ? Place::Temp : Place::New);
    }
    return places;
}

CList RemainingRecord(const CList& plan, const std::vector<Place>& places) {
    CList left;
    left.header = plan.header;
    for (std::size_t i = 0; i < plan.lines.size(); ++i) {
        const ChangeLine& line = plan.lines[i];
        if (places[i] == Place::Old) {
            continue;
        }
        if (places[i] == Place::Temp && !line.tempName.empty()) {
            left.lines.push_back({line.folder, line.oldName, "", line.tempName});
        } else {
            left.lines.push_back(line);
        }
    }
    return left;
}

Journal::Journal(Journal&& other) noexcept = default;
Journal& Journal::operator=(Journal&& other) noexcept = default;

Journal::~Journal() {
    if (file_.IsOpen()) {
        Write(false);
    }
}

int Journal::Write(bool sync) {
    if (!Active() || broken_ != 0) {
        pending_.clear();
        return broken_;
    }
    if (!file_.IsOpen()) {
        if (const int error = file_.Open(path_); error != 0) {
            pending_.clear();
            broken_ = error;
            cutBack_ = true;
            return error;
        }
    }
    const long long before = file_.Length();
    if (before < 0) {
        // Neither whether the file is new (and needs its first line) nor where to cut it back
        // to is known: nothing is appended, and the run stops as for a failed write.
        pending_.clear();
        broken_ = EIO;
        cutBack_ = true;
        return broken_;
    }
    if (before == 0) {
        pending_.insert(0, kHistoryFirstLine);
    }
    int error = file_.Append(pending_);
    pending_.clear();
    // The first sync of a new file also syncs its folder, so the synced lines have a name.
    if (error == 0 && sync) {
        error = file_.Sync();
    }
    if (error != 0) {
        broken_ = error;
        cutBack_ = file_.CutTo(before) == 0;
    }
    return error;
}

int Journal::BeginRun(const CList& plan) {
    haveLastMove_ = false;
    pending_ += "*run\r\n";
    AppendEscaped(pending_, plan.header);
    pending_ += "\r\n";
    for (const ChangeLine& line : plan.lines) {
        AppendChangeLine(pending_, line);
        pending_ += "\r\n";
        if (pending_.size() >= (1u << 20)) {
            if (const int error = Write(false); error != 0) {
                return error;
            }
        }
    }
    const int error = Write(true);
    // The plan's text took a megabyte or two; the lines written during the run are short, and
    // the run's largest moment (its record in the history) is still to come.
    pending_.shrink_to_fit();
    return error;
}

void Journal::BeginUndo() {
    haveLastMove_ = false;
    if (broken_ == 0) {
        pending_ += "*undo\r\n";
    }
}

int Journal::BeginMove(Place from, Place to, bool backward) {
    if (broken_ != 0) {
        return broken_;
    }
    pending_ += "*move ";
    pending_ += PlaceLetter(from);
    pending_ += ' ';
    pending_ += PlaceLetter(to);
    pending_ += backward ? " r\r\n" : "\r\n";
    lastTried_ = 0;
    const int error = Write(true);
    if (error == 0 || !cutBack_) {
        haveLastMove_ = true;
        lastFrom_ = from;
        lastTo_ = to;
    }
    return error;
}

void Journal::Tried(std::size_t count) {
    if (broken_ != 0 || count - lastTried_ < kBatch) {
        return;
    }
    lastTried_ = count;
    pending_ += "*done " + std::to_string(count) + "\r\n";
    Write(false);
}

void Journal::Failed(std::size_t index) {
    if (broken_ == 0) {
        pending_ += "*fail " + std::to_string(index) + "\r\n";
    }
}

void Journal::Stopped(std::size_t count) {
    if (broken_ == 0) {
        pending_ += "*stop " + std::to_string(count) + "\r\n";
    }
}

void Journal::EndRun() {
    pending_ += "*end\r\n";
    Write(false);
}

void Journal::Detach() {
    if (file_.IsOpen()) {
        Write(false);
        file_.Close();
    }
    pending_.clear();
}

void Journal::EndUndo(std::size_t restored) {
    pending_ += "*end " + std::to_string(restored) + "\r\n";
    Write(false);
}

bool Journal::MayMoveUnrecorded(Place from, Place to) const {
    if (broken_ == 0 || !haveLastMove_) {
        return false;
    }
    const Place other = lastFrom_ == Place::Temp ? lastTo_ : lastFrom_;
    return (from == Place::Temp && to == other) || (from == other && to == Place::Temp);
}

RecordMoves::RecordMoves(CList record, std::vector<Place> places)
    : record_(std::move(record)), places_(std::move(places)), folders_(record_) {}

CList RecordMoves::TakeRemaining() {
    // In place: most lines stay, and moving the vector whole copies no name.
    std::vector<ChangeLine>& lines = record_.lines;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (places_[i] == Place::Old) {
            continue;
        }
        if (places_[i] == Place::Temp && !lines[i].tempName.empty()) {
            lines[i].newName = std::move(lines[i].tempName);
            lines[i].tempName.clear();
        }
        if (kept != i) {
            lines[kept] = std::move(lines[i]);
        }
        ++kept;
    }
    lines.resize(kept);
    places_.clear();
    return std::move(record_);
}

std::size_t RecordMoves::AtTemporaryNames() const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < places_.size(); ++i) {
        count += places_[i] == Place::Temp && !record_.lines[i].tempName.empty();
    }
    return count;
}

bool RecordMoves::Moves(std::size_t index, Place from, Place to) const {
    const ChangeLine& line = record_.lines[index];
    return places_[index] == from && NameAt(line, from) != NameAt(line, to);
}

std::vector<std::size_t> RecordMoves::Movers(Place from, Place to, bool backward) const {
    std::vector<std::size_t> movers;
    const std::size_t count = record_.lines.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = backward ? count - 1 - k : k;
        if (Moves(i, from, to)) {
            movers.push_back(i);
        }
    }
    return movers;
}

namespace {

// One journal entry being replayed.
struct Replay {
    bool undo = false;
    bool haveMove = false;
    Place from = Place::Old;
    Place to = Place::Old;
    std::size_t tried = 0;
    std::size_t stoppedAt = static_cast<std::size_t>(-1);  // the move ended after that many lines
    std::vector<std::size_t> failed;
    std::vector<std::size_t> movers;  // lines of the current move, in order
    std::unique_ptr<RecordMoves> moves;
};

// Where the entry of a line that took part in a move from from to to is found on disk: a line
// with a temporary name at it exactly when an entry has that name (no other file has a name
// ending in the run's suffix), else at the move's other place; a line without one at the name
// it was leaving when an entry has that name, else at the one it was going to. An entry found at
// neither is gone, and there is nothing of it to undo: it counts as at its old name.
Place FindOnDisk(const RecordMoves& moves, std::size_t index, Place from, Place to,
                 const EntryProbe& exists) {
    const ChangeLine& line = moves.Record().lines[index];
    auto at = [&](Place place) {
        return exists(moves.Record().header, moves.FolderNow(index),
                      std::string(NameAt(line, place)));
    };
    if (!line.tempName.empty()) {
        const Place other = from == Place::Temp ? to : from;
        return at(Place::Temp) ? Place::Temp : at(other) ? other : Place::Old;
    }
    return at(from) ? from : at(to) ? to : Place::Old;
}

// folder + name with ASCII letters in lower case: the same for a name and one that a run may have
// put in its place in a chain (chains are only made of names that differ at most so).
std::string ChainKey(const ChangeLine& line, std::string_view name) {
    std::string key = line.folder;
    for (const char c : name) {
        key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

// Ends the current move as far as the journal tells: the lines it tried and did not fail are at
// the destination. With complete, every line it moved was tried; otherwise the rest is looked
// up on disk, and so are the tried lines with a temporary name, which may have gone back
// unrecorded after the journal broke. The lines are looked up from the last one moved back, so
// that a name found taken by a later line of a chain is known not to be the earlier one's.
void FinishMove(Replay& replay, bool complete, const EntryProbe& exists) {
    if (!replay.haveMove || !replay.moves) {
        return;
    }
    RecordMoves& moves = *replay.moves;
    std::vector<Place>& places = moves.Places();
    const std::size_t known =
        complete ? replay.movers.size() : std::min(replay.tried, replay.movers.size());
    std::vector<bool> failed(places.size(), false);
    for (const std::size_t index : replay.failed) {
        if (index < failed.size()) {
            failed[index] = true;
        }
    }
    // From the last line moved back; where folders of the record move, a folder's entry is
    // looked up before the entries below it, whose place on disk depends on the folder's.
    std::vector<std::size_t> lookups(replay.movers.size());
    for (std::size_t k = 0; k < lookups.size(); ++k) {
        lookups[k] = lookups.size() - 1 - k;
    }
    if (moves.Nested()) {
        auto depth = [&](std::size_t k) {
            return LineFolders::Depth(moves.Record().lines[replay.movers[k]].folder);
        };
        std::stable_sort(lookups.begin(), lookups.end(),
                         [&](std::size_t a, std::size_t b) { return depth(a) < depth(b); });
    }
    std::unordered_set<std::string> takenByLater;
    for (const std::size_t k : lookups) {
        const std::size_t index = replay.movers[k];
        if ((k < known && failed[index]) || k >= replay.stoppedAt) {
            continue;
        }
        const ChangeLine& line = moves.Record().lines[index];
        const bool direct = line.tempName.empty();
        if (complete || (k < known && direct)) {
            places[index] = replay.to;
            continue;
        }
        if (direct && takenByLater.contains(ChainKey(line, NameAt(line, replay.from)))) {
            places[index] = exists(moves.Record().header, moves.FolderNow(index),
                                   std::string(NameAt(line, replay.to)))
                                ? replay.to
                                : Place::Old;
        } else {
            places[index] = FindOnDisk(moves, index, replay.from, replay.to, exists);
        }
        if (direct && places[index] == replay.to) {
            takenByLater.insert(ChainKey(line, NameAt(line, replay.to)));
        }
    }
    replay.haveMove = false;
    replay.failed.clear();
    replay.movers.clear();
    replay.tried = 0;
    replay.stoppedAt = static_cast<std::size_t>(-1);
}

void StartMove(Replay& replay, Place from, Place to, bool backward) {
    replay.haveMove = true;
    replay.from = from;
    replay.to = to;
    replay.tried = 0;
    replay.stoppedAt = static_cast<std::size_t>(-1);
    replay.failed.clear();
    replay.movers.clear();
    if (replay.moves) {
        replay.movers = replay.moves->Movers(from, to, backward);
    }
}

}  // namespace

std::size_t ReplayJournal(std::string_view text, ChangeHistory& history, const EntryProbe& exists,
                          std::vector<CList>* unfinishedRecords) {
    std::size_t unfinished = 0;
    std::unique_ptr<Replay> replay;
    bool readingPlan = false;
    bool haveHeader = false;
    CList plan;

    // An entry ends at its "*end" line, or, cut off, at the next entry or the end of the text.
    auto close = [&](bool ended, std::size_t restored) {
        if (!replay) {
            return;
        }
        if (readingPlan) {
            replay->moves = std::make_unique<RecordMoves>(
                plan, std::vector<Place>(plan.lines.size(), Place::Old));
            readingPlan = false;
        }
        FinishMove(*replay, ended, exists);
        if (replay->moves) {
            CList left = RemainingRecord(replay->moves->Record(), replay->moves->Places());
            const bool keep = !left.lines.empty() && (!replay->undo || !ended || restored == 0);
            if (replay->undo && !history.Empty()) {
                history.Pop();
            }
            if (keep) {
                // Only an entry cut off with something left to undo is news to the user: a run
                // killed before its first rename changed nothing.
                if (!ended) {
                    ++unfinished;
                    if (unfinishedRecords != nullptr) {
                        unfinishedRecords->push_back(left);
                    }
                }
                history.Push(std::move(left));
            }
        }
        replay.reset();
    };

    std::string_view line;
    while (engine::TakeLine(text, line)) {
        if (line.empty()) {
            continue;
        }
        if (line.front() != '*') {
            if (readingPlan) {
                if (!haveHeader) {
                    plan.header = UnescapeField(line);
                    haveHeader = true;
                } else {
                    plan.lines.push_back(ParseChangeLine(line));
                }
            }
            continue;
        }
        const std::string_view word = line.substr(0, line.find(' '));
        const std::string_view argument =
            word.size() < line.size() ? line.substr(word.size() + 1) : std::string_view();
        if (word == "*run" || word == "*undo") {
            close(false, 0);
            replay = std::make_unique<Replay>();
            replay->undo = word == "*undo";
            if (replay->undo) {
                if (!history.Empty()) {
                    replay->moves =
                        std::make_unique<RecordMoves>(history.Top(), PlacesOfRecord(history.Top()));
                }
            } else {
                readingPlan = true;
                haveHeader = false;
                plan = CList();
            }
        } else if (!replay) {
            continue;
        } else if (word == "*move") {
            Place from;
            Place to;
            const bool backward = argument.size() == 5 && argument.substr(3) == " r";
            if ((argument.size() != 3 && !backward) || !ReadPlace(argument[0], from) ||
                !ReadPlace(argument[2], to)) {
                continue;
            }
            if (readingPlan) {
                replay->moves = std::make_unique<RecordMoves>(
                    plan, std::vector<Place>(plan.lines.size(), Place::Old));
                readingPlan = false;
            }
            FinishMove(*replay, true, exists);
            StartMove(*replay, from, to, backward);
        } else if (word == "*done") {
            std::size_t count = 0;
            if (ReadNumber(argument, count) && replay->haveMove) {
                replay->tried = std::max(replay->tried, count);
            }
        } else if (word == "*stop") {
            std::size_t count = 0;
            if (ReadNumber(argument, count) && replay->haveMove) {
                replay->stoppedAt = count;
            }
        } else if (word == "*fail") {
            std::size_t index = 0;
            if (ReadNumber(argument, index) && replay->haveMove) {
                replay->failed.push_back(index);
            }
        } else if (word == "*end") {
            std::size_t restored = 0;
            ReadNumber(argument, restored);
            close(true, restored);
        }
    }
    close(false, 0);
    return unfinished;
}

}  // namespace velmor::execute
