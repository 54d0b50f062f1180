// The C entry points: argument checks, the one lock, the cache, the result block, and the
// barrier that keeps every C++ exception inside the library.
#include "bregexp/Bregexp.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

#include "bregexp/CommandCache.h"
#include "bregexp/Operations.h"
#include "bregexp/Pattern.h"

namespace velmor::bregexp {

namespace {

constexpr int kRejected = -1;

// Output buffers above this size are released after the call instead of being kept for the
// next one.
constexpr std::size_t kKeptOutputCapacity = 1 << 20;

struct State {
    std::mutex lock;
    CommandCache cache;
    std::string output;
};

State& Shared() {
    static State state;
    return state;
}

/// Copies `text` into the message buffer, cut to fit without splitting a UTF-8 character.
void WriteMessage(char* message, std::string_view text) {
    if (message == nullptr) {
        return;
    }
    std::size_t length = std::min<std::size_t>(text.size(), BREGEXP_MESSAGE_SIZE - 1);
    if (length < text.size()) {
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    if (length > 0) {
        std::memcpy(message, text.data(), length);
    }
    message[length] = '\0';
}

/// One allocation holds the record and its text, so BRegfree is a single free.
BRegexp* NewResult(std::string_view text) {
    void* block = std::malloc(sizeof(BRegexp) + text.size() + 1);
    if (block == nullptr) {
        return nullptr;
    }
    auto* result = static_cast<BRegexp*>(block);
    char* outp = static_cast<char*>(block) + sizeof(BRegexp);
    if (!text.empty()) {
        std::memcpy(outp, text.data(), text.size());
    }
    outp[text.size()] = '\0';
    result->outp = outp;
    result->outendp = outp + text.size();
    result->internal = nullptr;
    return result;
}

int Call(CommandKind kind, const char* command, const char* target, const char* targetEnd,
         BRegexp** result, char* message) noexcept {
    try {
        WriteMessage(message, {});
        if (command == nullptr || target == nullptr || result == nullptr) {
            WriteMessage(message, "null argument");
            return kRejected;
        }
        *result = nullptr;
        if (targetEnd == nullptr) {
            targetEnd = target + std::strlen(target);
        } else if (targetEnd < target) {
            WriteMessage(message, "the end of the target lies before it");
            return kRejected;
        }
        const std::string_view subject(target, static_cast<std::size_t>(targetEnd - target));

        State& state = Shared();
        const std::lock_guard<std::mutex> guard(state.lock);
        PreparedCommand& prepared = state.cache.Get(kind, command);
        if (!prepared.error.empty()) {
            WriteMessage(message, prepared.error);
            return kRejected;
        }
        std::string& output = state.output;
        output.clear();
        CallOutcome outcome;
        switch (kind) {
            case CommandKind::Match:
                outcome = RunMatch(prepared, subject, output);
                break;
            case CommandKind::Substitute:
                outcome = RunSubstitute(prepared, subject, output);
                break;
            case CommandKind::Transliterate:
                outcome = RunTransliterate(prepared, subject, output);
                break;
        }
        *result = NewResult(output);
        if (output.capacity() > kKeptOutputCapacity) {
            std::string().swap(output);
        }
        if (*result == nullptr) {
            WriteMessage(message, "out of memory");
            return kRejected;
        }
        WriteMessage(message, outcome.note);
        return outcome.result;
    } catch (const std::bad_alloc&) {
        WriteMessage(message, "out of memory");
    } catch (const std::exception& error) {
        WriteMessage(message, std::string("internal error: ") + error.what());
    } catch (...) {
        WriteMessage(message, "internal error");
    }
    return kRejected;
}

std::string MakeVersion() {
    std::string pcre2 = "unknown";
    char text[64];
    if (pcre2_config(PCRE2_CONFIG_VERSION, text) > 0) {
        pcre2 = text;
        pcre2 = pcre2.substr(0, pcre2.find(' '));
    }
    std::uint32_t jit = 0;
    pcre2_config(PCRE2_CONFIG_JIT, &jit);
    return "libbregexp 1.0 PCRE2-" + pcre2 + " Velmor UTF-8" + (jit != 0 ? " JIT" : "");
}

}  // namespace

}  // namespace velmor::bregexp

using velmor::bregexp::Call;
using velmor::bregexp::CommandKind;

extern "C" {

int BMatch(char* command, char* target, char* targetEnd, BRegexp** result, char* message) {
    return Call(CommandKind::Match, command, target, targetEnd, result, message);
}

int BSubst(char* command, char* target, char* targetEnd, BRegexp** result, char* message) {
    return Call(CommandKind::Substitute, command, target, targetEnd, result, message);
}

int BTrans(char* command, char* target, char* targetEnd, BRegexp** result, char* message) {
    return Call(CommandKind::Transliterate, command, target, targetEnd, result, message);
}

void BRegfree(BRegexp* result) {
    std::free(result);
}

char* BRegexpVersion(void) {
    static std::string version = [] {
        try {
            return velmor::bregexp::MakeVersion();
        } catch (...) {
            return std::string("libbregexp 1.0 PCRE2 Velmor");
        }
    }();
    return version.data();
}

}  // extern "C"
