/*
 * Cuts a command into pattern, replacement and flags, looking only at the keyword, delimiters,
 * brackets and backslashes. SplitCommand passes one index, `at`, through ReadDelimiter and
 * ReadPart; each successful call leaves it just past what it read, so the calls must follow the
 * order of the text. The first failure ends the split with its message, and the flag letters are
 * handed on unchecked.
 */
#include "bregexp/Command.h"

namespace velmor::bregexp {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The bounds admit 0x21 to 0x7E only, so a delimiter is one byte and cannot be a piece of a
// multi-byte UTF-8 character.
bool IsDelimiter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) {
        return false;
    }
    const bool alphanumeric =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return !alphanumeric && c != '_' && c != '\\';
}

// Getting the same character back is how ReadPart and SplitCommand recognise a delimiter that does
// not nest.
char ClosingOf(char open) {
    switch (open) {
        case '(':
            return ')';
        case '[':
            return ']';
        case '{':
            return '}';
        case '<':
            return '>';
        default:
            return open;
    }
}

std::string Quoted(char c) {
    return std::string("'") + c + "'";
}

/// Reads one delimited part starting just after its opening delimiter `open`; on success
/// `at` ends just after the closing one.
Result<std::string> ReadPart(std::string_view text, std::size_t& at, char open, bool isPattern,
                             const char* what) {
    const char close = ClosingOf(open);
    const bool bracketing = close != open;
    std::string part;
    int depth = 0;
    while (at < text.size()) {
        const char c = text[at];
        // The backslash and the byte after it are consumed as a pair, so an escaped delimiter
        // neither ends the part nor changes the depth. In s/a\/b/c\/d/ the pattern becomes a/b,
        // while the replacement keeps its backslash as c\/d. A backslash that is the last byte of
        // the command falls through as an ordinary character, and the part then fails for want of
        // a closing delimiter.
        if (c == '\\' && at + 1 < text.size()) {
            const char next = text[at + 1];
            if (!(isPattern && !bracketing && next == close)) {
                part.push_back(c);
            }
            part.push_back(next);
            at += 2;
            continue;
        }
        // This test must come before the depth is changed. In m{a{2}} the inner closing brace is
        // met at depth 1 and only lowers it to 0; the next one ends the part as a{2}. It also
        // means the depth below never goes negative.
        if (c == close && depth == 0) {
            ++at;
            return part;
        }
        if (bracketing) {
            if (c == open) {
                ++depth;
            } else if (c == close) {
                --depth;
            }
        }
        part.push_back(c);
        ++at;
    }
    return Failure{std::string(what) + " has no closing " + Quoted(close)};
}

/// Reads the opening delimiter at `at`, moving past it.
Result<char> ReadDelimiter(std::string_view text, std::size_t& at, const char* after) {
    if (at >= text.size()) {
        return Failure{std::string("missing delimiter after ") + after};
    }
    const char c = text[at];
    if (!IsDelimiter(c)) {
        return Failure{std::string("invalid delimiter after ") + after};
    }
    ++at;
    return c;
}

}  // namespace

Result<CommandParts> SplitCommand(std::string_view command, CommandKind kind) {
    if (command.empty()) {
        return Failure{"empty command"};
    }
    std::size_t at = 0;
    const char* keyword = "";
    switch (kind) {
        case CommandKind::Match:
            if (command[0] == '/') {
                // The bare form: the slash itself opens the pattern.
            } else if (command[0] == 'm') {
                keyword = "m";
                at = 1;
            } else {
                return Failure{"a match is /re/ or m/re/"};
            }
            break;
        case CommandKind::Substitute:
            // Only the first letter is checked here; a longer word such as sub/a/b/ is refused by
            // ReadDelimiter, because 'u' is not a delimiter.
            if (command[0] != 's') {
                return Failure{"a substitution is s/re/text/"};
            }
            keyword = "s";
            at = 1;
            break;
        case CommandKind::Transliterate:
            if (command.starts_with("tr")) {
                keyword = "tr";
                at = 2;
            } else if (command[0] == 'y') {
                keyword = "y";
                at = 1;
            } else {
                return Failure{"a transliteration is tr/list/list/ or y/list/list/"};
            }
            break;
    }

    Result<char> open = ReadDelimiter(command, at, *keyword != '\0' ? keyword : "the command");
    if (!open.Ok()) {
        return Failure{open.Error()};
    }
    const bool isRegex = kind != CommandKind::Transliterate;
    CommandParts parts;
    Result<std::string> first =
        ReadPart(command, at, open.Value(), isRegex,
                 kind == CommandKind::Transliterate ? "the search list" : "the pattern");
    if (!first.Ok()) {
        return Failure{first.Error()};
    }
    parts.pattern = std::move(first.Value());

    if (kind != CommandKind::Match) {
        char secondOpen = open.Value();
        // With a plain delimiter the one that closed the first part also opens the second, so in
        // s/a/b/ `at` already stands on b. Brackets need a new opening delimiter, which may differ
        // from the first and follow blanks, as in s{a} /b/.
        if (ClosingOf(secondOpen) != secondOpen) {
            while (at < command.size() && IsBlank(command[at])) {
                ++at;
            }
            Result<char> again = ReadDelimiter(command, at, "the first part");
            if (!again.Ok()) {
                return Failure{again.Error()};
            }
            secondOpen = again.Value();
        }
        Result<std::string> second = ReadPart(
            command, at, secondOpen, false,
            kind == CommandKind::Transliterate ? "the replacement list" : "the replacement");
        if (!second.Ok()) {
            return Failure{second.Error()};
        }
        parts.replacement = std::move(second.Value());
    }

    // Nothing may follow the last part but flags. Blanks before or between the letters stay in the
    // text, and PatternOptions then rejects them as unknown flags.
    std::string_view flags = command.substr(at);
    while (!flags.empty() && IsBlank(flags.back())) {
        flags.remove_suffix(1);
    }
    parts.flags = flags;
    return parts;
}

}  // namespace velmor::bregexp
