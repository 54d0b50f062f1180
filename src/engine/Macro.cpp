/*
 * Recognises macro lines, cuts them into arguments and runs them on the working name of one row.
 * RunMacroCommand finds the macro in a table, splits the text in the parentheses at commas,
 * separates the name's extension and hands everything to one Run function as a MacroCall. It
 * returns the new name and leaves storing it to the caller. FindPosition and ResolveSpan turn
 * arguments into 1-based byte positions, stepping by whole characters when they count.
 */
#include "engine/Macro.h"

#include <algorithm>
#include <array>

#include "engine/MacroCommands.h"
#include "engine/NameParts.h"

namespace velmor::engine {

namespace {

enum class MacroName { SC, IN, DC, EX, ET, DT, CC, ST, SP };

struct MacroInfo {
    std::string_view name;
    MacroName id;
    std::size_t minArgs;  // fewer arguments leave the working name as it is
};

// Names are in upper case because FindMacro raises the two letters of the line before comparing.
constexpr std::array<MacroInfo, 9> kMacros = {{
    {"SC", MacroName::SC, 5},
    {"IN", MacroName::IN, 2},
    {"DC", MacroName::DC, 2},
    {"EX", MacroName::EX, 2},
    {"ET", MacroName::ET, 1},
    {"DT", MacroName::DT, 2},
    {"CC", MacroName::CC, 1},
    {"ST", MacroName::ST, 4},
    {"SP", MacroName::SP, 1},
}};

// Looks only at the first three bytes; the closing ")" is checked by IsMacroCommand.
const MacroInfo* FindMacro(std::string_view line) {
    if (line.size() < 3 || line[2] != '(') {
        return nullptr;
    }
    const char name[2] = {AsciiUpper(line[0]), AsciiUpper(line[1])};
    for (const MacroInfo& info : kMacros) {
        if (info.name == std::string_view(name, 2)) {
            return &info;
        }
    }
    return nullptr;
}

// Working byte by byte is enough, as the quote's value 0x22 is never a trail byte in UTF-8 or
// CP932.
std::string WithoutQuotes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c != '"') {
            out += c;
        }
    }
    return out;
}

// Byte offset of the character that is count characters after offset from; past the end each
// missing character counts as one byte.
std::int64_t AdvanceChars(std::string_view s, std::int64_t from, std::int64_t count,
                          Scheme scheme) {
    auto at = static_cast<std::size_t>(
        std::clamp<std::int64_t>(from, 0, static_cast<std::int64_t>(s.size())));
    // Keeps the distance by which from lies outside s. For "abc", from 5 and count 2, at is 3,
    // overflow 2 and count stays 2, giving 7.
    std::int64_t overflow = from - static_cast<std::int64_t>(at);
    for (; count > 0 && at < s.size(); --count) {
        at += static_cast<std::size_t>(CharLength(s, at, scheme));
    }
    return static_cast<std::int64_t>(at) + overflow + count;
}

}  // namespace

bool IsMacroCommand(std::string_view line, Scheme scheme) {
    return line.size() >= 4 && FindMacro(line) != nullptr &&
           IsOneOf(line, static_cast<Pos>(line.size()), ")", scheme);
}

std::int64_t FindPosition(std::string_view s, std::string_view needle, int mode, std::int64_t n,
                          Scheme scheme) {
    switch (mode) {
        case 1:
        case 2: {
            const std::string text = WithoutQuotes(needle);
            const Pos p = mode == 1 ? FindText(s, text, scheme) : FindLastText(s, text, scheme);
            return p == 0 ? -1 : p;
        }
        case 3:
            return n <= 1 ? 1 : AdvanceChars(s, 0, n - 1, scheme) + 1;
        default: {
            if (n <= 0) {
                return static_cast<std::int64_t>(s.size()) + 1;
            }
            // Character starts are collected from the front because a trail byte in CP932 can look
            // like a character of its own when read backwards. For "abc", n = 1 gives 3 and n = 4
            // gives 0.
            std::vector<std::size_t> starts;
            for (std::size_t i = 0; i < s.size();
                 i += static_cast<std::size_t>(CharLength(s, i, scheme))) {
                starts.push_back(i);
            }
            const auto count = static_cast<std::int64_t>(starts.size());
            // Counting back past the first character gives positions before it.
            return n <= count
                       ? static_cast<std::int64_t>(starts[static_cast<std::size_t>(count - n)]) + 1
                       : 1 - (n - count);
        }
    }
}

// The meaning of one argument depends on the other. A number a counts from the front, but from the
// end when b is END, so "3" to END is the last three characters. A text a is searched first to
// last, or last to first with END; a text b takes its first occurrence after TOP and its last
// otherwise.
Span ResolveSpan(std::string_view base, std::string_view a, std::string_view b, Scheme scheme) {
    const bool fromTop = a == "TOP";
    const bool toEnd = b == "END";
    std::int64_t d = 1;
    std::int64_t e = static_cast<std::int64_t>(base.size());
    if (!fromTop) {
        if (const auto value = IsInteger(a)) {
            d = FindPosition(base, {}, toEnd ? 4 : 3, *value, scheme);
        } else {
            d = FindPosition(base, a, toEnd ? 2 : 1, 0, scheme);
        }
        // A start that was not found, or lies before the first character, becomes the start of
        // base.
        d = std::max<std::int64_t>(d, 1);
    }
    if (!toEnd) {
        if (const auto value = IsInteger(b)) {
            // A number b is a length in characters, at least 1, and e becomes the first byte of
            // the last one. For "abcdef" with a = 2 and b = 3, d is 2 and e is 4, so the span ends
            // at 5 and holds "bcd".
            e = AdvanceChars(base, d - 1, std::max<std::int64_t>(*value, 1) - 1, scheme) + 1;
        } else {
            e = FindPosition(base, b, fromTop ? 1 : 2, 0, scheme);
        }
        // A text b that was not found gives e = 0 and so an end of 1, which makes the span empty
        // because d is at least 1.
        e = std::max<std::int64_t>(e, 0);
    }
    // The span takes in the whole character at e.
    const bool multibyte = e >= 1 && e <= static_cast<std::int64_t>(base.size()) &&
                           CharKind(base, e, scheme) == ByteKind::Lead;
    return {d, e + (multibyte ? CharLength(base, static_cast<std::size_t>(e - 1), scheme) : 1)};
}

std::string LetterSequence(std::int64_t n) {
    std::string out;
    while (n > 0) {
        const std::int64_t r = n % 26;
        out.insert(out.begin(), r == 0 ? 'Z' : static_cast<char>('A' + r - 1));
        // A remainder of 0 is written as Z and uses up a full 26, which must be taken off before
        // dividing: 52 gives Z, then 1, hence "AZ".
        n = (r == 0 ? n - 26 : n) / 26;
    }
    return out;
}

std::string TakeStashItem(std::string& stash, Scheme scheme) {
    const Pos end = FindText(stash, ";", scheme);
    // Without a ";" the stash stays as it is; an empty item also returns "" but its ";" is
    // removed.
    if (end == 0) {
        return {};
    }
    std::string item = stash.substr(0, static_cast<std::size_t>(end - 1));
    stash.erase(0, static_cast<std::size_t>(end));
    return item;
}

// Element k must have a row, so k must not be the error slot 0.
std::string RunMacroCommand(CommandRun& run, std::size_t k, std::string_view line) {
    const Scheme scheme = run.environment.scheme;
    const MacroInfo* info = FindMacro(line);
    Command& element = run.commands[k];
    if (info == nullptr || line.size() < 4) {
        return element.name;
    }
    // IN and DC keep their quotes: there they turn TOP, END and numbers into search texts.
    std::string_view body = line.substr(3, line.size() - 4);
    std::string unquoted;
    if (info->id != MacroName::IN && info->id != MacroName::DC &&
        body.find('"') != std::string_view::npos) {
        unquoted = WithoutQuotes(body);
        body = unquoted;
    }
    thread_local std::vector<std::string_view> args;
    // The vector outlives the call to reuse its memory, so it still holds views from the previous
    // line, which may point to freed text.
    args.clear();
    // Quotes do not protect a comma: it separates arguments even inside a quoted text.
    for (Pos comma; (comma = FindText(body, ",", scheme)) != 0;) {
        args.push_back(body.substr(0, static_cast<std::size_t>(comma - 1)));
        body.remove_prefix(static_cast<std::size_t>(comma));
    }
    // The rest after the last comma is an argument even when empty, so "ET()" has one argument and
    // meets its minimum of 1.
    args.push_back(body);
    if (args.size() < info->minArgs) {
        return element.name;
    }

    const std::string_view name = element.name;
    const NameSplit split = SplitExtension(name, element.row->IsFolder(), scheme);
    const MacroCall call{run, k, args, name, split.base, split.ext};
    switch (info->id) {
        case MacroName::SC:
            return RunSequence(call);
        case MacroName::IN:
            return RunInsert(call);
        case MacroName::ST:
            return RunStore(call);
        case MacroName::DC:
            return RunDelete(call);
        case MacroName::EX:
            return RunExchange(call);
        case MacroName::ET:
            return RunExtension(call);
        case MacroName::DT:
            return RunDate(call);
        case MacroName::CC:
            return RunConvert(call);
        case MacroName::SP:
            return RunSpecial(call);
    }
    return std::string(name);
}

}  // namespace velmor::engine
