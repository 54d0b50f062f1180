#pragma once

#include <string>
#include <string_view>

#include "bregexp/CommandCache.h"

namespace velmor::bregexp {

/// What one call produced: its result number, its output text, and a note for the message
/// buffer (empty when there is nothing to say).
struct CallOutcome {
    int result = 0;
    std::string note;
};

/// A match: 1 with the matched text ($&) in `out`, or 0 with `out` empty. A search that hits
/// the backtracking limits is 0 with a note.
CallOutcome RunMatch(PreparedCommand& command, std::string_view target, std::string& out);

/// A substitution: the number made, with the new target in `out` (the target itself when 0).
/// Empty matches follow Perl: after an empty match the next one may not be empty at the same
/// place. A search that hits the limits makes the whole call 0 with the target unchanged and a
/// note: a name is never half substituted.
CallOutcome RunSubstitute(PreparedCommand& command, std::string_view target, std::string& out);

/// A transliteration: the number of characters the search list matched, new target in `out`.
CallOutcome RunTransliterate(const PreparedCommand& command, std::string_view target,
                             std::string& out);

}  // namespace velmor::bregexp
