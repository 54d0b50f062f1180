/*
 * Turns a command text into something ready to run and keeps recent results. Get looks for the
 * same kind and text; on a miss Prepare has Fill split the command and build either a
 * transliteration or a compiled pattern, plus a replacement for a substitution. A failure is
 * stored in the `error` field and cached like a success, so callers must check that field before
 * using the other parts.
 */
#include "bregexp/CommandCache.h"

#include <algorithm>
#include <cstring>

#include "bregexp/Utf8.h"

namespace velmor::bregexp {

namespace {

Result<std::uint32_t> PatternOptions(std::string_view flags, bool isSubstitution, bool& global) {
    std::uint32_t options = 0;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        switch (flags[i]) {
            case 'i':
                options |= PCRE2_CASELESS;
                break;
            case 'm':
                options |= PCRE2_MULTILINE;
                break;
            case 's':
                options |= PCRE2_DOTALL;
                break;
            case 'x':
                // The first x sets PCRE2_EXTENDED and a later one adds PCRE2_EXTENDED_MORE, even
                // with other flags between them; a third changes nothing.
                options |= (options & PCRE2_EXTENDED) != 0 ? PCRE2_EXTENDED_MORE : PCRE2_EXTENDED;
                break;
            case 'g':
                global = isSubstitution;
                break;
            default: {
                // The length comes from NextCharacter so that the message quotes a whole
                // multi-byte character, not just its first byte.
                const std::size_t length = NextCharacter(flags, i) - i;
                return Failure{"unknown flag '" + std::string(flags.substr(i, length)) + "'"};
            }
        }
    }
    return options;
}

void Fill(PreparedCommand& prepared, CommandKind kind, std::string_view command) {
    Result<CommandParts> split = SplitCommand(command, kind);
    if (!split.Ok()) {
        prepared.error = split.Error();
        return;
    }
    const CommandParts& parts = split.Value();
    if (kind == CommandKind::Transliterate) {
        Result<Transliteration> tr =
            Transliteration::Build(parts.pattern, parts.replacement, parts.flags);
        if (!tr.Ok()) {
            prepared.error = tr.Error();
            return;
        }
        prepared.transliteration = std::move(tr.Value());
        return;
    }
    Result<std::uint32_t> options =
        PatternOptions(parts.flags, kind == CommandKind::Substitute, prepared.global);
    if (!options.Ok()) {
        prepared.error = options.Error();
        return;
    }
    Result<std::unique_ptr<CompiledPattern>> pattern =
        CompiledPattern::Compile(parts.pattern, options.Value());
    if (!pattern.Ok()) {
        prepared.error = pattern.Error();
        return;
    }
    prepared.pattern = std::move(pattern.Value());
    if (kind == CommandKind::Substitute) {
        // The replacement is parsed against the compiled pattern, so compiling has to come first.
        Result<Replacement> replacement = Replacement::Parse(parts.replacement, *prepared.pattern);
        if (!replacement.Ok()) {
            prepared.error = replacement.Error();
            // Dropping the pattern keeps a rejected command from holding both an error and a
            // usable pattern.
            prepared.pattern.reset();
            return;
        }
        prepared.replacement = std::move(replacement.Value());
    }
}

}  // namespace

std::unique_ptr<PreparedCommand> Prepare(CommandKind kind, std::string_view command) {
    auto prepared = std::make_unique<PreparedCommand>();
    Fill(*prepared, kind, command);
    return prepared;
}

PreparedCommand& CommandCache::Get(CommandKind kind, const char* command) {
    // One pass over the zero-terminated command, its terminator included, instead of a
    // strlen and a compare: this runs once per name.
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        // The extra byte compares the terminators too: a cached s/a/b/ differs from s/a/b/g at the
        // seventh byte, zero against 'g'. strncmp stops at the first difference or zero, so a
        // shorter command is not read past its end.
        return entry.kind == kind &&
               std::strncmp(entry.command.c_str(), command, entry.command.size() + 1) == 0;
    });
    if (found != entries_.end()) {
        // The hit moves to the front and the entries before it shift back by one: A B C with a hit
        // on C becomes C A B. The last entry is thus the least recently used, the one dropped
        // below.
        std::rotate(entries_.begin(), found, found + 1);
        return *entries_.front().prepared;
    }
    if (entries_.size() >= kCapacity) {
        entries_.pop_back();
    }
    entries_.insert(entries_.begin(), Entry{kind, std::string(command), Prepare(kind, command)});
    return *entries_.front().prepared;
}

}  // namespace velmor::bregexp
