// The C entry points: argument checks, the per-thread cache, the output block, and the
// barrier that keeps every C++ exception inside the library.
#include "bregexp/Bregexp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "bregexp/CommandCache.h"
#include "bregexp/Operations.h"
#include "bregexp/Output.h"
#include "bregexp/Pattern.h"

namespace velmor::bregexp {

namespace {

constexpr int kRejected = -1;

// Room for what a substitution adds to a name before the output has to grow.
constexpr std::size_t kOutputSlack = 64;

struct State;

// What every call and every BRegfree reads: a plain pointer in the static TLS block, so
// reading it is one instruction. The owner below, dynamic TLS, releases the state when the
// thread ends.
__attribute__((tls_model("initial-exec"))) thread_local State* currentState = nullptr;

// Each thread keeps its own cache and spare block: calls from several threads never wait
// for each other, and a pass (one thread) pays no lock per name.
struct State {
    SpareBlock spare;
    CommandCache cache;

    // A BRegfree later in the thread's exit must not reach a released state.
    ~State() { currentState = nullptr; }
};

State& ThreadState() {
    if (currentState == nullptr) {
        thread_local std::unique_ptr<State> owner = std::make_unique<State>();
        currentState = owner.get();
    }
    return *currentState;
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

int Call(CommandKind kind, const char* command, const char* target, const char* targetEnd,
         BRegexp** result, char* message) noexcept {
    try {
        if (message != nullptr) {
            message[0] = '\0';
        }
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

        State& state = ThreadState();
        PreparedCommand& prepared = state.cache.Get(kind, command);
        if (!prepared.error.empty()) {
            WriteMessage(message, prepared.error);
            return kRejected;
        }
        Output output(kind == CommandKind::Match ? subject.size() : subject.size() + kOutputSlack,
                      state.spare);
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
        *result = output.Release();
        if (outcome.stopped) {
            WriteMessage(message, "no match: " + prepared.pattern->StopReason());
        }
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
    using velmor::bregexp::currentState;
    velmor::bregexp::Output::Free(result, currentState == nullptr ? nullptr : &currentState->spare);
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
