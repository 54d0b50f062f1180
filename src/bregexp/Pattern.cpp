#include "bregexp/Pattern.h"

#include <algorithm>
#include <cstdint>
#include <new>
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

}  // namespace

MatchResources::MatchResources() {
    context_ = pcre2_match_context_create(nullptr);
    if (context_ == nullptr) {
        throw std::bad_alloc();
    }
    pcre2_set_heap_limit(context_, kHeapLimitKiB);
    // Without a JIT stack of its own the JIT code runs on 32 KiB of machine stack, which
    // only ends deep searches earlier.
    jitStack_ = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
    if (jitStack_ != nullptr) {
        pcre2_jit_stack_assign(context_, nullptr, jitStack_);
    }
}

MatchResources::~MatchResources() {
    pcre2_jit_stack_free(jitStack_);
    pcre2_match_context_free(context_);
}

MatchResources& MatchResources::ForThisThread() {
    // Per thread, like the cache that holds the patterns, so no call ever waits for another.
    thread_local MatchResources resources;
    return resources;
}

void MatchResources::SetLimits(std::size_t subjectLength) {
    limitedLength_ = subjectLength;
    const std::uint64_t scaled =
        kBaseMatchLimit + kMatchLimitPerByte * static_cast<std::uint64_t>(subjectLength);
    const auto limit = static_cast<std::uint32_t>(std::min<std::uint64_t>(scaled, UINT32_MAX));
    pcre2_set_match_limit(context_, limit);
    pcre2_set_depth_limit(context_, limit);
}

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
    pattern->resources_ = &MatchResources::ForThisThread();
    pattern->data_ = pcre2_match_data_create_from_pattern(pattern->code_, nullptr);
    if (pattern->data_ == nullptr) {
        return Failure{"out of memory"};
    }
    pattern->ovector_ = pcre2_get_ovector_pointer(pattern->data_);
    pattern->pairs_ = pcre2_get_ovector_count(pattern->data_);
    return pattern;
}

CompiledPattern::~CompiledPattern() {
    pcre2_match_data_free(data_);
    pcre2_code_free(code_);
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
