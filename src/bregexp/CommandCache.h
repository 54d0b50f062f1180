#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bregexp/Command.h"
#include "bregexp/Pattern.h"
#include "bregexp/Replacement.h"
#include "bregexp/Transliteration.h"

namespace velmor::bregexp {

/// A command read, checked and compiled once: everything a call needs besides the target.
struct PreparedCommand {
    std::string error;  // not empty: the command is rejected for this reason
    std::unique_ptr<CompiledPattern> pattern;
    std::optional<Replacement> replacement;
    std::optional<Transliteration> transliteration;
    bool global = false;
};

/// Reads a command of the given kind. Flags: i m s x (xx: extended with blanks in classes)
/// for patterns, g for s (accepted and ignored for a match), c d s for tr.
std::unique_ptr<PreparedCommand> Prepare(CommandKind kind, std::string_view command);

/// The last few prepared commands, keyed by kind and text, so a pass that runs one command
/// over many names reads and compiles it once. Rejected commands are kept too. One cache
/// per thread: it is not shared.
class CommandCache {
  public:
    static constexpr std::size_t kCapacity = 16;

    /// The prepared command, from the cache or prepared now (dropping the least recently used
    /// entry when full). Valid until the next call on the same cache.
    PreparedCommand& Get(CommandKind kind, const char* command);

  private:
    struct Entry {
        CommandKind kind;
        std::string command;
        std::unique_ptr<PreparedCommand> prepared;
    };
    std::vector<Entry> entries_;  // most recently used first
};

}  // namespace velmor::bregexp
