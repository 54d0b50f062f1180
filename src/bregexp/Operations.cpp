/*
 * Runs an accepted command on one target and appends the resulting text to `out`. Each function
 * dereferences the part that belongs to its kind without a check, so rejected commands must be
 * turned away earlier. Find leaves the match in the pattern object, where Group and Expand read
 * it, so each search must be used before the next.
 */
#include "bregexp/Operations.h"

#include <algorithm>
#include <climits>

namespace velmor::bregexp {

namespace {

// A plain conversion of a huge count could turn negative, which callers would read as a rejected
// command.
int ClampedCount(std::size_t count) {
    return count > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

}  // namespace

CallOutcome RunMatch(PreparedCommand& command, std::string_view target, Output& out) {
    CompiledPattern& pattern = *command.pattern;
    switch (pattern.Find(target, 0, false)) {
        case MatchStatus::Found: {
            std::size_t begin = 0;
            std::size_t end = 0;
            pattern.Group(0, begin, end);
            out.Append(std::string_view(target.data() + begin, end - begin));
            return {1, false};
        }
        case MatchStatus::NotFound:
            return {0, false};
        case MatchStatus::Stopped:
            break;
    }
    return {0, true};
}

CallOutcome RunSubstitute(PreparedCommand& command, std::string_view target, Output& out) {
    CompiledPattern& pattern = *command.pattern;
    const std::size_t outStart = out.Size();
    std::size_t count = 0;
    std::size_t copied = 0;
    std::size_t searchFrom = 0;
    bool afterEmptyMatch = false;
    // The end offset is searched as well, so an empty target gets one search and a pattern such as
    // $ can match after the last character.
    while (searchFrom <= target.size()) {
        const MatchStatus status = pattern.Find(target, searchFrom, afterEmptyMatch);
        if (status == MatchStatus::NotFound) {
            break;
        }
        if (status == MatchStatus::Stopped) {
            out.Truncate(outStart);
            out.Append(target);
            return {0, true};
        }
        std::size_t begin = 0;
        std::size_t end = 0;
        pattern.Group(0, begin, end);
        // \K can set the reported start anywhere; never copy backwards.
        begin = std::max(begin, copied);
        // If 4 bytes are copied and the reported match is 2 to 3, both ends become 4; otherwise
        // `copied` would move back and text would be repeated.
        end = std::max(end, begin);
        out.Append(std::string_view(target.data() + copied, begin - copied));
        command.replacement->Expand(out, target, pattern);
        copied = end;
        ++count;
        if (!command.global) {
            break;
        }
        afterEmptyMatch = begin == end;
        searchFrom = end;
    }
    out.Append(std::string_view(target.data() + copied, target.size() - copied));
    return {ClampedCount(count), false};
}

CallOutcome RunTransliterate(const PreparedCommand& command, std::string_view target, Output& out) {
    return {ClampedCount(command.transliteration->Apply(target, out)), false};
}

}  // namespace velmor::bregexp
