// DC, EX, ET, DT, CC and SP: the macro commands that edit the working name in place.
#include <algorithm>

#include "engine/CharTables.h"
#include "engine/DateFormat.h"
#include "engine/LocaleText.h"
#include "engine/MacroCommands.h"
#include "engine/NameParts.h"
#include "platform/FileSystem.h"

namespace velmor::engine {

namespace {

// A character that is one byte wide in the Japanese code page: ASCII and, in UTF-8, the
// half-width katakana block. CC converts these with its upper-case letters and all others
// with its lower-case ones.
bool IsNarrow(std::string_view s, std::size_t i, std::size_t len, Scheme scheme) {
    // In CP932 the byte length settles it, since half-width katakana take one byte there.
    if (len == 1 || scheme == Scheme::Cp932) {
        return len == 1;
    }
    if (len != 3 || static_cast<unsigned char>(s[i]) != 0xEF) {
        return false;
    }
    // U+FF61 to U+FF9F: EF BD A1 to EF BE 9F.
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    const auto b2 = static_cast<unsigned char>(s[i + 2]);
    // UTF-8 continuation bytes run from 80 to BF, so one bound for each second byte is enough.
    return (b1 == 0xBD && b2 >= 0xA1) || (b1 == 0xBE && b2 <= 0x9F);
}

// The half-width voiced and semi-voiced sound marks, which join the kana before them.
bool IsSoundMark(std::string_view s, std::size_t i, Scheme scheme) {
    // i may equal s.size() when the kana is the last character: this branch tests for it, and the
    // substr below then gives an empty view that matches neither mark. In CP932, DE and DF are
    // never lead bytes, so one byte after a whole character decides.
    if (scheme == Scheme::Cp932) {
        return i < s.size() && (static_cast<unsigned char>(s[i]) == 0xDE ||
                                static_cast<unsigned char>(s[i]) == 0xDF);
    }
    return s.substr(i, 3) == "\xEF\xBE\x9E" || s.substr(i, 3) == "\xEF\xBE\x9F";
}

// The width flag also sets the direction: r and R share one table, and only the filter on narrow
// or wide characters stops a pass from converting both ways at once.
struct Conversion {
    bool narrow;  // converts narrow characters (else wide ones)
    Table first;
    std::optional<Table> second;  // looked up when the first table has no entry
    bool joinsMarks;              // a kana and its sound mark form one key
};

// Case matters here. Upper-case letters work on narrow characters, except C, whose hiragana input
// is wide like that of c. A letter without an entry gives nullopt and is skipped by RunConvert.
std::optional<Conversion> ConversionOf(char letter) {
    switch (letter) {
        case 'r':
            return Conversion{false, Table::LatinWidth, std::nullopt, false};
        case 'n':
            return Conversion{false, Table::DigitWidth, std::nullopt, false};
        case 'a':
            return Conversion{false, Table::LatinWidth, Table::DigitWidth, false};
        case 's':
            return Conversion{false, Table::SpaceWidth, std::nullopt, false};
        case 'k':
            return Conversion{false, Table::KatakanaToHalfKana, std::nullopt, false};
        case 'h':
            return Conversion{false, Table::HiraganaToHalfKana, std::nullopt, false};
        case 'c':
            return Conversion{false, Table::KatakanaToHiragana, std::nullopt, false};
        case 'C':
            return Conversion{false, Table::HiraganaToKatakana, std::nullopt, false};
        case 'R':
            return Conversion{true, Table::LatinWidth, std::nullopt, false};
        case 'N':
            return Conversion{true, Table::DigitWidth, std::nullopt, false};
        case 'A':
            return Conversion{true, Table::LatinWidth, Table::DigitWidth, false};
        case 'S':
            return Conversion{true, Table::SpaceWidth, std::nullopt, false};
        case 'K':
            return Conversion{true, Table::HalfKanaToKatakana, std::nullopt, true};
        case 'H':
            return Conversion{true, Table::HalfKanaToHiragana, std::nullopt, true};
        default:
            return std::nullopt;
    }
}

std::string Convert(std::string_view base, const Conversion& conversion, Scheme scheme) {
    const CharTables& tables = CharTables::For(scheme);
    std::string out;
    out.reserve(base.size());
    for (std::size_t i = 0; i < base.size();) {
        std::size_t len = static_cast<std::size_t>(CharLength(base, i, scheme));
        if (IsNarrow(base, i, len, scheme) != conversion.narrow) {
            out.append(base.substr(i, len));
            i += len;
            continue;
        }
        // Half-width writing puts the sound mark in a character of its own, while the full-width
        // kana includes it. The pair is therefore looked up as one key, in CP932 two bytes and in
        // UTF-8 six.
        if (conversion.joinsMarks && IsSoundMark(base, i + len, scheme)) {
            len += static_cast<std::size_t>(CharLength(base, i + len, scheme));
        }
        const std::string_view key = base.substr(i, len);
        std::string_view value = tables.Lookup(conversion.first, key);
        if (value.empty() && conversion.second) {
            value = tables.Lookup(*conversion.second, key);
        }
        // An empty value means no entry, and the key is then copied as it stands, including a
        // joined mark.
        out.append(value.empty() ? key : value);
        i += len;
    }
    return out;
}

}  // namespace

std::string RunDelete(const MacroCall& call) {
    std::string base(call.base);
    const Span span = ResolveSpan(base, call.Arg(1), call.Arg(2), call.scheme());
    // span.end is exclusive, so the difference is the number of bytes to cut.
    base = CutText(base, span.first, span.end - span.first);
    // Deleting the whole base would leave only the extension, so the name stays as it was:
    // "abc.txt" remains "abc.txt".
    return base.empty() ? std::string(call.name) : Concat({base, call.ext});
}

std::string RunExchange(const MacroCall& call) {
    const std::string_view from = call.Arg(1);
    const Pos p = FindText(call.base, from, call.scheme());
    if (p == 0) {
        return std::string(call.name);
    }
    // Only the one match at p is exchanged. Cutting first leaves p as the place where the new text
    // belongs: "img_01" with "img" to "pic" becomes "_01" and then "pic_01".
    const std::string base =
        PutText(CutText(call.base, p, static_cast<Pos>(from.size())), call.Arg(2), p);
    return base.empty() ? std::string(call.name) : Concat({base, call.ext});
}

std::string RunExtension(const MacroCall& call) {
    const Scheme scheme = call.scheme();
    std::string newExt(call.Arg(2));
    // The dot may be left out of the argument, so "bak" and ".bak" give the same result.
    if (newExt.empty() || newExt.front() != '.') {
        newExt.insert(newExt.begin(), '.');
    }
    std::string base(call.base);
    std::string ext(call.ext);
    // Letters act in order on the shared base and ext, so their order counts. On "a.txt" with
    // "bak", A gives "a.txt.bak", and a D after it brings back "a.txt".
    ForEachLetter(call.Arg(1), scheme, [&](char letter) {
        switch (AsciiUpper(letter)) {
            case 'A':
                base += ext;
                ext = newExt;
                break;
            case 'D': {
                // The extension before the last one takes its place.
                const Pos dot = LastOf(base, ".", scheme);
                // ext must be copied out before the next line shortens base. "a.tar.gz" arrives as
                // "a.tar" and ".gz" and leaves as "a" and ".tar"; without another dot the
                // extension is simply dropped.
                ext = dot == 0 ? std::string() : base.substr(static_cast<std::size_t>(dot - 1));
                base.resize(dot == 0 ? base.size() : static_cast<std::size_t>(dot - 1));
                break;
            }
            case 'C':
                ext = newExt;
                break;
            case 'B':
                ext = UpperText(ext, scheme);
                break;
            case 'S':
                ext = LowerText(ext, scheme);
                break;
            default:
                break;
        }
    });
    return base + ext;
}

std::string RunDate(const MacroCall& call) {
    const FileEntry& row = call.row();
    // The file on disk still has the row's current name, whatever earlier lines made of it.
    const auto time =
        platform::LastWriteTime(RowFolderPath(call.run.listedFolder, row.relativePath) + row.name);
    // A file whose time cannot be read keeps its working name, and the run goes on without an
    // error.
    if (!time) {
        return std::string(call.name);
    }
    const std::string_view position = call.Arg(1);
    const Environment& environment = call.run.environment;
    const std::string date =
        FormatDateTime(call.Arg(2), *time, environment.separators, environment.scheme);
    // Only the first letter counts, and it must be upper case. T puts the date before the base, B
    // between base and extension, and anything else changes nothing.
    if (position.starts_with('T')) {
        return Concat({date, call.base, call.ext});
    }
    if (position.starts_with('B')) {
        return Concat({call.base, date, call.ext});
    }
    return std::string(call.name);
}

std::string RunConvert(const MacroCall& call) {
    std::string base(call.base);
    // Each letter converts the result of the one before: "Kc" turns half-width kana into katakana
    // and then into hiragana. The extension is never converted.
    ForEachLetter(call.Arg(1), call.scheme(), [&](char letter) {
        if (const auto conversion = ConversionOf(letter)) {
            base = Convert(base, *conversion, call.scheme());
        }
    });
    return base + std::string(call.ext);
}

std::string RunSpecial(const MacroCall& call) {
    const Scheme scheme = call.scheme();
    std::string base(call.base);
    // Order matters here too: on "HELLO world", "ST" gives "Hello world", while "TS" lowers the
    // first letter again.
    ForEachLetter(call.Arg(1), scheme, [&](char letter) {
        switch (AsciiUpper(letter)) {
            case 'B':
                base = UpperText(base, scheme);
                break;
            case 'S':
                base = LowerText(base, scheme);
                break;
            case 'T':
                // An empty base or a multibyte first character is left alone.
                if (!base.empty() && CharLength(base, 0, scheme) == 1) {
                    base[0] = AsciiUpper(base[0]);
                }
                break;
            case 'E':
                // With this variant "part a" becomes "Part a", its final single letter untouched.
                base = CapitaliseWords(base, scheme, LastWord::KeepSingleLetter);
                break;
            case 'R':
                base = TrimText(base);
                break;
            default:
                break;
        }
    });
    return base + std::string(call.ext);
}

}  // namespace velmor::engine
