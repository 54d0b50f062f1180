// SC, IN and ST: the macro commands that build names from switch letters and move parts of
// names through the stash.
#include <algorithm>

#include "engine/MacroCommands.h"
#include "engine/NameParts.h"
#include "platform/Paths.h"

namespace velmor::engine {

namespace {

// The text arguments that W letters consume in order, from a given argument on.
class TextArgs {
  public:
    TextArgs(const MacroCall& call, std::size_t first) : call_(call), next_(first) {}
    std::string_view Next() {
        // Arguments count from 1, hence the - 1. Once they run out next_ stays where it is, so
        // surplus W letters add an empty text instead of reading past the end.
        return next_ <= call_.args.size() ? call_.args[next_++ - 1] : std::string_view();
    }

  private:
    const MacroCall& call_;
    std::size_t next_;
};

// The letters that SC and IN share; false when letter is not one of them.
bool AppendSharedLetter(const MacroCall& call, char letter, TextArgs& texts, std::string& out) {
    switch (letter) {
        case 'S':
        case 's':
            out += ' ';
            return true;
        case 'D':
            out += platform::LastComponent(call.run.listedFolder);
            return true;
        case 'd':
            out += platform::LastComponent(call.row().relativePath);
            return true;
        case 'W':
        case 'w':
            out += texts.Next();
            return true;
        case 'T':
        case 't':
            // This shortens the row's own stash, so a second T in the switch, or one on a later
            // line, gets the following item.
            out += TakeStashItem(call.element().stash, call.scheme());
            return true;
        default:
            return false;
    }
}

void MarkFaulty(CommandRun& run) {
    // Slot 0 belongs to no row. The pass checks its error flag before the next line, and in the
    // end writes its message into the new-name cell of each selected row.
    run.commands[0].name = kMacroFormatError;
    run.commands[0].error = true;
}

}  // namespace

std::string RunSequence(const MacroCall& call) {
    // Start, digits and increment: empty keeps the default, anything else must be an integer.
    std::int64_t numbers[3] = {1, 3, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string_view arg = call.Arg(i + 2);
        if (arg.empty()) {
            continue;
        }
        const auto value = IsInteger(arg);
        if (!value) {
            MarkFaulty(call.run);
            return {};
        }
        numbers[i] = *value;
    }
    const auto [start, digits, increment] = numbers;
    const auto rows = static_cast<std::int64_t>(call.run.commands.size()) - 1;
    const std::int64_t last = (rows - 1) * increment + start;
    const int width = static_cast<int>(std::min<std::int64_t>(
        std::max<std::int64_t>({digits, DecimalLength(start), DecimalLength(last)}),
        kMaxNameBytes));
    const auto k = static_cast<std::int64_t>(call.k);
    const std::int64_t number = (k - 1) * increment + start;
    const std::int64_t letterNumber = std::max<std::int64_t>(start, 1) + k - 1;

    std::string out;
    TextArgs texts(call, 5);
    ForEachLetter(call.Arg(1), call.scheme(), [&](char letter) {
        if (AppendSharedLetter(call, letter, texts, out)) {
            return;
        }
        switch (letter) {
            case 'F':
            case 'f':
                out += call.base;
                break;
            case 'N':
                out += ZeroFilled(number, width);
                break;
            case 'n':
                out += ZeroFilled(number, 1);
                break;
            case 'P':
            case 'p': {
                FolderCounter& folder = call.run.folders[call.run.folderOf[call.k]];
                ++folder.counter;
                out += ZeroFilled(folder.counter, letter == 'P' ? folder.width : 1);
                break;
            }
            case 'E':
                out += LetterSequence(letterNumber);
                break;
            case 'e':
                out += LowerAscii(LetterSequence(letterNumber));
                break;
            default:
                break;
        }
    });
    return out.append(call.ext);
}

std::string RunInsert(const MacroCall& call) {
    const Scheme scheme = call.scheme();
    const std::string_view base = call.base;
    const std::string_view position = call.Arg(2);
    // c is the byte after which the text goes: 0 is the front, -1 a position text not found.
    std::int64_t c = 0;
    if (position == "END") {
        c = static_cast<std::int64_t>(base.size());
    } else if (position == "TOP") {
        c = 0;
    } else if (const auto n = IsInteger(position)) {
        // Zero and negative positions mean the front.
        c = *n > 0 ? FindPosition(base, {}, 3, *n, scheme) : 0;
    } else {
        c = FindPosition(base, position, 1, 0, scheme);
        if (c > 0) {
            const auto searched =
                std::count_if(position.begin(), position.end(), [](char ch) { return ch != '"'; });
            // Moves c from the first byte of the match to its last, leaving quote characters out
            // of the length. In "photo_01" the text "to" is found at 4, so c becomes 4 + 2 - 1 = 5
            // and the insertion lands before the "_".
            c += static_cast<std::int64_t>(searched) - 1;
        }
    }

    const auto rows = static_cast<std::int64_t>(call.run.commands.size()) - 1;
    const auto k = static_cast<std::int64_t>(call.k);
    std::string text;
    TextArgs texts(call, 3);
    ForEachLetter(call.Arg(1), scheme, [&](char letter) {
        if (AppendSharedLetter(call, letter, texts, text)) {
            return;
        }
        switch (letter) {
            case 'N':
                // IN numbers by row alone, without start or increment; with 12 rows the third gets
                // "03".
                text += ZeroFilled(k, DecimalLength(rows));
                break;
            case 'n':
                text += ZeroFilled(k, 1);
                break;
            case 'E':
                text += LetterSequence(k);
                break;
            case 'e':
                text += LowerAscii(LetterSequence(k));
                break;
            default:
                break;
        }
    });
    // Checked only after the letters have run, so a T has used up its stash item even when the
    // name comes back unchanged.
    if (c < 0) {
        return Concat({base, call.ext});
    }
    std::int64_t at = c + 1;  // after the character at c, the whole of it
    if (c >= 1 && c <= static_cast<std::int64_t>(base.size()) &&
        CharKind(base, c, scheme) == ByteKind::Lead) {
        // c may stand on the first byte of a multibyte character, and c + 1 would then split it. A
        // three-byte character starting at 4 gives at = 4 + 3 = 7.
        at = c + CharLength(base, static_cast<std::size_t>(c - 1), scheme);
    }
    return Concat({PutText(base, text, at), call.ext});
}

std::string RunStore(const MacroCall& call) {
    const Scheme scheme = call.scheme();
    std::string base(call.base);
    const Span span = ResolveSpan(base, call.Arg(1), call.Arg(2), scheme);
    const auto size = static_cast<std::int64_t>(base.size());
    // Both ends are 1-based and end is exclusive. Clamping keeps them within 1 to size + 1 and end
    // no lower than first, so the substr and erase calls below stay in range.
    const std::int64_t first = std::clamp<std::int64_t>(span.first, 1, size + 1);
    const std::int64_t end = std::clamp<std::int64_t>(span.end, first, size + 1);
    const std::string inside =
        base.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(end - first));
    const bool keep = UpperAscii(call.Arg(3)) == "R";
    const bool invert = UpperAscii(call.Arg(4)) == "R";
    std::string& stash = call.element().stash;
    if (!invert) {
        // An empty piece still adds its ";", so a line that finds nothing leaves an empty item and
        // later T letters keep their count.
        stash.append(inside).append(";");
        if (!keep) {
            base.erase(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(end - first));
        }
    } else if (span.end == 1) {
        stash.append(";");  // the end text was not found
    } else {
        // Inverted, the text around the span is stored and the span stays as the name. For
        // "2024-trip" with the span 1 to 5, the stash gets "-trip;" and the base becomes "2024".
        stash.append(base.substr(0, static_cast<std::size_t>(first - 1)))
            .append(base.substr(static_cast<std::size_t>(end - 1)))
            .append(";");
        if (!keep) {
            base = inside;
        }
    }
    // A base cut down to nothing would leave a bare extension, so the whole working name is kept;
    // the stash still holds what was stored.
    return base.empty() ? std::string(call.name) : Concat({base, call.ext});
}

}  // namespace velmor::engine
