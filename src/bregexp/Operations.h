#pragma once

#include <string>
#include <string_view>

#include "bregexp/CommandCache.h"
#include "bregexp/Output.h"

namespace velmor::bregexp {

/// What one call produced besides its output text.
struct CallOutcome {
    int result = 0;
    bool stopped = false;  // a search gave up at the backtracking limits
};

/// A match: 1 with the matched text ($&) in `out`, or 0 with `out` empty. A search that hits
/// the backtracking limits is 0, stopped.
CallOutcome RunMatch(PreparedCommand& command, std::string_view target, Output& out);

/// A substitution: the number made, with the new target in `out` (the target itself when 0).
/// Empty matches follow Perl: after an empty match the next one may not be empty at the same
/// place. A search that hits the limits makes the whole call 0 with the target unchanged,
/// stopped: a name is never half substituted.
CallOutcome RunSubstitute(PreparedCommand& command, std::string_view target, Output& out);

/// A transliteration: the number of characters the search list matched, new target in `out`.
CallOutcome RunTransliterate(const PreparedCommand& command, std::string_view target, Output& out);

}  // namespace velmor::bregexp
