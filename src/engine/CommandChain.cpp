#include "engine/CommandChain.h"

namespace velmor::engine {

namespace {

// ":" marks where sources stood until the target goes in; a valid line holds no ":", so the
// mark never collides with a source or the target.
constexpr char kPlaceholder = ':';

// s with every occurrence of needle that starts on a character boundary replaced, scanning
// left to right and resuming after each replacement.
std::string ReplaceAll(std::string_view s, std::string_view needle, std::string_view with,
                       Scheme scheme) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (s.compare(i, needle.size(), needle) == 0) {
            out.append(with);
            i += needle.size();
        } else {
            const auto len = static_cast<std::size_t>(CharLength(s, i, scheme));
            out.append(s.substr(i, len));
            i += len;
        }
    }
    return out;
}

// Where SplitCommands stopped: the start of the command still open at the end of the text and
// the "/" it holds (0 when every command was closed); on failure, the command with too many "/"
// runs from start to end.
struct SplitEnd {
    bool ok = false;
    std::size_t start = 0;
    std::size_t end = 0;
    int slashes = 0;
};

SplitEnd Split(std::string_view text, std::vector<std::string>& lines, Scheme scheme) {
    if (text.empty()) {
        return {};
    }
    std::size_t start = 0;
    int slashes = 0;
    bool endsWithBar = false;
    auto atBar = [&](std::size_t i) {
        if (slashes >= 4) {
            return false;
        }
        if (slashes == 0 || slashes == 3) {
            lines.emplace_back(text.substr(start, i - start));
            start = i + 1;
            slashes = 0;
        }
        return true;
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto len = static_cast<std::size_t>(CharLength(text, i, scheme));
        endsWithBar = len == 1 && text[i] == '|';
        if (len == 1 && text[i] == '/') {
            ++slashes;
        } else if (endsWithBar && !atBar(i)) {
            return {false, start, i, slashes};
        }
        i += len;
    }
    // The text is read as if it ended with "|".
    const bool ok = endsWithBar || atBar(text.size());
    return {ok, start, text.size(), slashes};
}

// The command, holding "/", at which the split of text ended, when the split succeeded as ok
// says: the dropped one of a text that splits, the overfull one of a text that does not.
std::optional<FaultyCommand> CommandWhereSplitEnds(std::string_view text, Scheme scheme, bool ok) {
    std::vector<std::string> lines;
    const SplitEnd end = Split(text, lines, scheme);
    if (end.ok != ok || end.slashes == 0) {
        return std::nullopt;
    }
    return FaultyCommand{lines.size() + 1, text.substr(end.start, end.end - end.start),
                         end.slashes};
}

}  // namespace

bool SplitCommands(std::string_view text, std::vector<std::string>& lines, Scheme scheme) {
    return Split(text, lines, scheme).ok;
}

std::optional<FaultyCommand> FindDroppedCommand(std::string_view text, Scheme scheme) {
    return CommandWhereSplitEnds(text, scheme, true);
}

std::optional<FaultyCommand> FindOverfullCommand(std::string_view text, Scheme scheme) {
    return CommandWhereSplitEnds(text, scheme, false);
}

std::string ApplyReplacementChain(std::string_view name, std::string_view line, Scheme scheme) {
    const Pos arrow = LastOf(line, ">", scheme);
    if (arrow == 0) {
        return std::string(name);
    }
    const std::string_view target = line.substr(static_cast<std::size_t>(arrow));
    std::string_view sources = line.substr(0, static_cast<std::size_t>(arrow - 1));
    std::string out(name);
    const std::string_view placeholder(&kPlaceholder, 1);
    while (!sources.empty()) {
        const Pos next = FindText(sources, ">", scheme);
        const std::string_view source =
            next == 0 ? sources : sources.substr(0, static_cast<std::size_t>(next - 1));
        sources = next == 0 ? std::string_view() : sources.substr(static_cast<std::size_t>(next));
        if (!source.empty()) {
            out = ReplaceAll(out, source, placeholder, scheme);
        }
    }
    return ReplaceAll(out, placeholder, target, scheme);
}

}  // namespace velmor::engine
