#include "bregexp/Pattern.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace velmor::bregexp {

namespace {

// Backtracking budget of one search: a base that names never come near legitimately, plus
// a share per subject byte so a plain scan of a multi-megabyte target is not cut short.
// `(a+)+$` on a long name hits the base in a few milliseconds.
constexpr std::uint32_t kBaseMatchLimit = 1'000'000;
constexpr std::uint32_t kMatchLimitPerByte = 4;
constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 8 * 1024 * 1024;

/// The match context and JIT stack shared by every pattern (calls are serialized).
class MatchResources {
  public:
    MatchResources() {
        context_ = pcre2_match_context_create(nullptr);
        jitStack_ = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
        if (context_ != nullptr) {
            pcre2_set_heap_limit(context_, kHeapLimitKiB);
            if (jitStack_ != nullptr) {
                pcre2_jit_stack_assign(context_, nullptr, jitStack_);
            }
        }
    }
    ~MatchResources() {
        pcre2_jit_stack_free(jitStack_);
        pcre2_match_context_free(context_);
    }
    MatchResources(const MatchResources&) = delete;
    MatchResources& operator=(const MatchResources&) = delete;

    pcre2_match_context* ContextFor(std::size_t subjectLength) {
        if (context_ != nullptr) {
            const std::size_t scaled =
                kBaseMatchLimit + kMatchLimitPerByte * static_cast<std::uint64_t>(subjectLength);
            const auto limit =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(scaled, UINT32_MAX));
            pcre2_set_match_limit(context_, limit);
            pcre2_set_depth_limit(context_, limit);
        }
        return context_;
    }

  private:
    pcre2_match_context* context_ = nullptr;
    pcre2_jit_stack* jitStack_ = nullptr;
};

MatchResources& Resources() {
    static MatchResources resources;
    return resources;
}

}  // namespace

Result<std::unique_ptr<CompiledPattern>> CompiledPattern::Compile(std::string_view source,
                                                                  std::uint32_t options) {
    constexpr std::uint32_t kFixed =
        PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_UCP | PCRE2_NEVER_BACKSLASH_C;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    std::unique_ptr<CompiledPattern> pattern(new CompiledPattern);
    pattern->code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(),
                                   kFixed | options, &errorCode, &errorOffset, nullptr);
    if (pattern->code_ == nullptr) {
        PCRE2_UCHAR text[120];
        if (pcre2_get_error_message(errorCode, text, sizeof text) < 0) {
            return Failure{"the pattern does not compile"};
        }
        return Failure{"pattern at " + std::to_string(errorOffset) + ": " +
                       reinterpret_cast<const char*>(text)};
    }
    pattern->jit_ = pcre2_jit_compile(pattern->code_, PCRE2_JIT_COMPLETE) == 0;
    pattern->data_ = pcre2_match_data_create_from_pattern(pattern->code_, nullptr);
    if (pattern->data_ == nullptr) {
        return Failure{"out of memory"};
    }
    return pattern;
}

CompiledPattern::~CompiledPattern() {
    pcre2_match_data_free(data_);
    pcre2_code_free(code_);
}

MatchStatus CompiledPattern::Find(std::string_view subject, std::size_t start,
                                  bool notEmptyAtStart) {
    const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.data());
    const std::uint32_t options = notEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART : 0;
    pcre2_match_context* context = Resources().ContextFor(subject.size());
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

bool CompiledPattern::Group(std::uint32_t n, std::size_t& begin, std::size_t& end) const {
    if (n >= pcre2_get_ovector_count(data_)) {
        return false;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data_);
    if (ovector[2 * n] == PCRE2_UNSET) {
        return false;
    }
    begin = ovector[2 * n];
    end = ovector[2 * n + 1];
    return true;
}

std::string CompiledPattern::StopReason() const {
    PCRE2_UCHAR text[120];
    if (pcre2_get_error_message(stopCode_, text, sizeof text) < 0) {
        return "search stopped";
    }
    return reinterpret_cast<const char*>(text);
}

int CompiledPattern::GroupNumber(std::string_view name) const {
    const std::string zeroTerminated(name);
    const int number = pcre2_substring_number_from_name(
        code_, reinterpret_cast<PCRE2_SPTR>(zeroTerminated.c_str()));
    return number >= 0 ? number : -1;
}

}  // namespace velmor::bregexp
