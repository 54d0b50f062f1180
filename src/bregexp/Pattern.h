#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "bregexp/Result.h"

namespace velmor::bregexp {

/// Stopped: the search gave up before an answer, nearly always because backtracking ran into
/// the match, depth, heap or JIT stack limit.
enum class MatchStatus { Found, NotFound, Stopped };

/// A compiled pattern with its JIT code and its own match data. Patterns are compiled for
/// UTF-8 with Unicode properties (\d, \w, \b and case-insensitive matching cover all of
/// Unicode, as in Perl on character strings) and match subjects holding invalid UTF-8: such
/// bytes are never part of a match. Not thread-safe: the entry points serialize all calls.
class CompiledPattern {
  public:
    /// `options` adds PCRE2 compile options (caseless, multiline, ...) to the fixed ones.
    static Result<std::unique_ptr<CompiledPattern>> Compile(std::string_view source,
                                                            std::uint32_t options);
    ~CompiledPattern();
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;

    /// Looks for the leftmost match at or after byte `start` (a character boundary).
    /// `notEmptyAtStart` rejects an empty match at `start`. Backtracking is bounded: a search
    /// that would run away ends as Stopped.
    MatchStatus Find(std::string_view subject, std::size_t start, bool notEmptyAtStart);

    /// Byte offsets of group n of the last Found match; false when the group did not take part
    /// or does not exist.
    bool Group(std::uint32_t n, std::size_t& begin, std::size_t& end) const;

    /// Why the last search was Stopped, in PCRE2's words.
    std::string StopReason() const;

    /// The number of the named group, or -1.
    int GroupNumber(std::string_view name) const;

  private:
    CompiledPattern() = default;

    pcre2_code* code_ = nullptr;
    pcre2_match_data* data_ = nullptr;
    bool jit_ = false;
    int stopCode_ = 0;
};

}  // namespace velmor::bregexp
