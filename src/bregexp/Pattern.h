#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "bregexp/Result.h"

namespace velmor::bregexp {

/// The match context and JIT stack that the patterns of one thread share; the backtracking
/// limits follow the length of the subject.
class MatchResources {
  public:
    static MatchResources& ForThisThread();
    ~MatchResources();
    MatchResources(const MatchResources&) = delete;
    MatchResources& operator=(const MatchResources&) = delete;

    pcre2_match_context* ContextFor(std::size_t subjectLength) {
        if (subjectLength != limitedLength_) {
            SetLimits(subjectLength);
        }
        return context_;
    }

  private:
    MatchResources();
    void SetLimits(std::size_t subjectLength);

    pcre2_match_context* context_ = nullptr;
    pcre2_jit_stack* jitStack_ = nullptr;
    std::size_t limitedLength_ = SIZE_MAX;
};

/// Stopped: the search gave up before an answer, nearly always because backtracking ran into
/// the match, depth, heap or JIT stack limit.
enum class MatchStatus { Found, NotFound, Stopped };

/// A compiled pattern with its JIT code and its own match data. Patterns are compiled for
/// UTF-8 with Unicode properties (\d, \w, \b and case-insensitive matching cover all of
/// Unicode, as in Perl on character strings) and match subjects holding invalid UTF-8: such
/// bytes are never part of a match. A pattern belongs to the thread that compiled it: it
/// searches with that thread's match context and JIT stack.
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
    MatchStatus Find(std::string_view subject, std::size_t start, bool notEmptyAtStart) {
        const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.data());
        const std::uint32_t options = notEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART : 0;
        pcre2_match_context* context = resources_->ContextFor(subject.size());
        const int rc =
            jit_ ? pcre2_jit_match(code_, bytes, subject.size(), start, options, data_, context)
                 : pcre2_match(code_, bytes, subject.size(), start, options, data_, context);
        if (rc >= 0) {
            return MatchStatus::Found;
        }
        if (rc == PCRE2_ERROR_NOMATCH) {
            return MatchStatus::NotFound;
        }
        stopCode_ = rc;
        return MatchStatus::Stopped;
    }

    /// Byte offsets of group n of the last Found match; false when the group did not take part
    /// or does not exist.
    bool Group(std::uint32_t n, std::size_t& begin, std::size_t& end) const {
        if (n >= pairs_ || ovector_[2 * n] == PCRE2_UNSET) {
            return false;
        }
        begin = ovector_[2 * n];
        end = ovector_[2 * n + 1];
        return true;
    }

    /// Why the last search was Stopped, in PCRE2's words.
    std::string StopReason() const;

    /// The number of the named group, or -1.
    int GroupNumber(std::string_view name) const;

  private:
    CompiledPattern() = default;

    pcre2_code* code_ = nullptr;
    pcre2_match_data* data_ = nullptr;
    const PCRE2_SIZE* ovector_ = nullptr;  // inside data_, fixed for its life
    std::uint32_t pairs_ = 0;
    bool jit_ = false;
    int stopCode_ = 0;
    MatchResources* resources_ = nullptr;
};

}  // namespace velmor::bregexp
