/*
 * Measures, searches, cuts and converts byte strings whose characters take one or more bytes in
 * UTF-8 or CP932. CharLength decides where a character ends; where boundaries matter, a string is
 * stepped through from its start, since a CP932 byte by itself does not tell whether it is a whole
 * character or half of one. Found positions are the index plus 1, which leaves 0 to mean not
 * found. SubText, CutText and PutText count bare bytes, so a position inside a character splits
 * it.
 */
#include "engine/Text.h"

#include <algorithm>
#include <charconv>

namespace velmor::engine {

namespace {

bool InRange(unsigned char c, unsigned char lo, unsigned char hi) {
    return c >= lo && c <= hi;
}

// Length of the well-formed UTF-8 sequence at s[i], or 1 when it is not one.
int Utf8Length(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // 0x80-0xBF can just continue a character, 0xC0 and 0xC1 would spell ASCII in two bytes, and
    // above 0xF4 lies past U+10FFFF.
    if (b0 < 0xC2 || b0 > 0xF4) {
        return 1;
    }
    // The bytes after s[i]. Each branch tests rest before reading ahead, so a sequence cut off by
    // the end of s gives 1.
    const std::size_t rest = s.size() - i - 1;
    auto cont = [&](std::size_t k) {
        return InRange(static_cast<unsigned char>(s[i + k]), 0x80, 0xBF);
    };
    if (b0 <= 0xDF) {
        return rest >= 1 && cont(1) ? 2 : 1;
    }
    if (b0 <= 0xEF) {
        if (rest < 2) {
            return 1;
        }
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        // After 0xE0 a second byte below 0xA0 would be an overlong form, and after 0xED one above
        // 0x9F a UTF-16 surrogate: ED A0 80 gives 1, and so do its other two bytes.
        const bool second = b0 == 0xE0   ? InRange(b1, 0xA0, 0xBF)
                            : b0 == 0xED ? InRange(b1, 0x80, 0x9F)
                                         : InRange(b1, 0x80, 0xBF);
        return second && cont(2) ? 3 : 1;
    }
    if (rest < 3) {
        return 1;
    }
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    // 0xF0 needs at least 0x90 to reach U+10000, and 0xF4 at most 0x8F to stay within U+10FFFF.
    const bool second = b0 == 0xF0   ? InRange(b1, 0x90, 0xBF)
                        : b0 == 0xF4 ? InRange(b1, 0x80, 0x8F)
                                     : InRange(b1, 0x80, 0xBF);
    return second && cont(2) && cont(3) ? 4 : 1;
}

bool IsCp932Lead(unsigned char c) {
    return InRange(c, 0x81, 0x9F) || InRange(c, 0xE0, 0xFC);
}

// Whether an occurrence at 0-based index at starts on a character boundary.
bool IsBoundary(std::string_view s, std::size_t at, Scheme scheme) {
    // A CP932 trail byte can equal an ASCII character, so the walk starts at 0: in 83 5C, at = 1
    // takes i from 0 to 2, and the 5C is not taken for a backslash.
    std::size_t i = 0;
    while (i < at) {
        i += static_cast<std::size_t>(CharLength(s, i, scheme));
    }
    return i == at;
}

}  // namespace

Scheme SchemeForCodeset(std::string_view codeset) {
    const std::string upper = UpperAscii(codeset);
    // The whole name is compared: "sjis" matches after upper-casing, "ja_JP.SJIS" does not, so the
    // locale part must be off already.
    for (std::string_view sjis :
         {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS_KANJI"}) {
        if (upper == sjis) {
            return Scheme::Cp932;
        }
    }
    return Scheme::Utf8;
}

int CharLength(std::string_view s, std::size_t i, Scheme scheme) {
    if (scheme == Scheme::Utf8) {
        return static_cast<unsigned char>(s[i]) < 0x80 ? 1 : Utf8Length(s, i);
    }
    // A lead byte at the end of s, or before a byte outside 0x40-0xFC, stays a character of its
    // own, and scanning resumes at the next byte.
    if (IsCp932Lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() &&
        InRange(static_cast<unsigned char>(s[i + 1]), 0x40, 0xFC)) {
        return 2;
    }
    return 1;
}

void ByteKinds(std::string_view s, Scheme scheme, std::vector<ByteKind>& kinds) {
    kinds.assign(s.size(), ByteKind::Single);
    for (std::size_t i = 0; i < s.size();) {
        const auto len = static_cast<std::size_t>(CharLength(s, i, scheme));
        if (len > 1) {
            kinds[i] = ByteKind::Lead;
            std::fill_n(kinds.begin() + static_cast<std::ptrdiff_t>(i + 1), len - 1,
                        ByteKind::Trail);
        }
        i += len;
    }
}

ByteKind CharKind(std::string_view s, Pos i, Scheme scheme) {
    if (i < 1 || i > static_cast<Pos>(s.size())) {
        return ByteKind::Single;
    }
    const auto target = static_cast<std::size_t>(i - 1);
    std::size_t at = 0;
    // The range check above makes this loop end, as target lies within s. For i = 3 in "a"
    // followed by E3 81 82, target is 2 and the character at 1 has length 3, so the byte is a
    // Trail.
    for (;;) {
        const auto len = static_cast<std::size_t>(CharLength(s, at, scheme));
        if (target < at + len) {
            return len == 1 ? ByteKind::Single : target == at ? ByteKind::Lead : ByteKind::Trail;
        }
        at += len;
    }
}

Pos FindText(std::string_view s, std::string_view t, Scheme scheme) {
    if (t.empty()) {
        return 0;
    }
    // Walk character starts only, so a match never begins inside a character.
    for (std::size_t i = 0; i + t.size() <= s.size();) {
        if (s.compare(i, t.size(), t) == 0) {
            return static_cast<Pos>(i + 1);
        }
        i += static_cast<std::size_t>(CharLength(s, i, scheme));
    }
    return 0;
}

Pos FindLastText(std::string_view s, std::string_view t, Scheme scheme) {
    if (t.empty() || t.size() > s.size()) {
        return 0;
    }
    // The test lowers at before use: 5 bytes in s and 2 in t start it at 4 and try 3, 2, 1, 0. The
    // size check above keeps the subtraction from wrapping. The compare goes first because
    // IsBoundary rescans s.
    for (std::size_t at = s.size() - t.size() + 1; at-- > 0;) {
        if (s.compare(at, t.size(), t) == 0 && IsBoundary(s, at, scheme)) {
            return static_cast<Pos>(at + 1);
        }
    }
    return 0;
}

Pos LastOf(std::string_view s, std::string_view set, Scheme scheme) {
    // In UTF-8 no byte of a longer character is ASCII: an ASCII byte is always a character.
    if (scheme == Scheme::Utf8 && std::all_of(set.begin(), set.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80;
        })) {
        // rfind of one byte is one loop; find_last_of calls memchr for every byte of s.
        const std::size_t at = set.size() == 1 ? s.rfind(set[0]) : s.find_last_of(set);
        return at == std::string_view::npos ? 0 : static_cast<Pos>(at + 1);
    }
    // Going forward and keeping the latest hit respects boundaries: with a backslash as set in
    // CP932, 83 5C gives 0 and 83 5C 5C gives 3.
    Pos found = 0;
    for (std::size_t i = 0; i < s.size();) {
        const int len = CharLength(s, i, scheme);
        if (len == 1 && set.find(s[i]) != std::string_view::npos) {
            found = static_cast<Pos>(i + 1);
        }
        i += static_cast<std::size_t>(len);
    }
    return found;
}

bool IsOneOf(std::string_view s, Pos i, std::string_view set, Scheme scheme) {
    if (i < 1 || i > static_cast<Pos>(s.size())) {
        return false;
    }
    return set.find(s[static_cast<std::size_t>(i - 1)]) != std::string_view::npos &&
           CharKind(s, i, scheme) == ByteKind::Single;
}

std::string SubText(std::string_view s, Pos from, Pos count) {
    // Raising from leaves count alone, so from -1 with count 3 still gives the first 3 bytes.
    from = std::max<Pos>(from, 1);
    if (from > static_cast<Pos>(s.size()) || count <= 0) {
        return {};
    }
    return std::string(
        s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count)));
}

std::string CutText(std::string_view s, Pos at, Pos count) {
    std::string out(s);
    if (at < 1 || at > static_cast<Pos>(s.size()) || count <= 0) {
        return out;
    }
    out.erase(static_cast<std::size_t>(at - 1), static_cast<std::size_t>(count));
    return out;
}

std::string PutText(std::string_view s, std::string_view t, Pos at) {
    // The upper limit is one past the last byte: with 3 bytes in s, an at of 9 becomes 4 and index
    // 3, which appends.
    const auto index =
        static_cast<std::size_t>(std::clamp<Pos>(at, 1, static_cast<Pos>(s.size()) + 1) - 1);
    std::string out;
    out.reserve(s.size() + t.size());
    out.append(s.substr(0, index)).append(t).append(s.substr(index));
    return out;
}

std::string TrimText(std::string_view s) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be trimmed
    // as blanks.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return std::string(s);
}

std::optional<std::int32_t> IsInteger(std::string_view s) {
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // The sign is already off, so "-$10" gives -16.
    if (!s.empty() && (s.front() == '$' || s.front() == 'x' || s.front() == 'X')) {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    for (char c : s) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        magnitude =
            magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Tested after each digit, so magnitude is at most 2^31 before the next multiplication and
        // 64 bits cannot overflow, however long s is.
        if (magnitude > 0x80000000ULL) {
            return std::nullopt;
        }
    }
    // 2^31 fits just with a minus sign: "-2147483648" passes and "2147483648" does not.
    // "$FFFFFFFF" is refused above, not read as -1.
    if (!negative && magnitude == 0x80000000ULL) {
        return std::nullopt;
    }
    const auto value =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(value);
}

std::string ZeroFilled(std::int64_t n, int width) {
    // The longest 64-bit value takes 20 bytes, so to_chars cannot run out of room and ec needs no
    // test.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    std::string_view text(digits, static_cast<std::size_t>(end - digits));
    // For n = -5 and width 4, pad is 2 and the result "-005". A text longer than width is kept
    // whole.
    const int pad = std::max(0, width - static_cast<int>(text.size()));
    std::string out;
    out.reserve(text.size() + static_cast<std::size_t>(pad));
    if (!text.empty() && text.front() == '-') {
        out.push_back('-');
        text.remove_prefix(1);
    }
    out.append(static_cast<std::size_t>(pad), '0').append(text);
    return out;
}

int DecimalLength(std::int64_t n) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    return static_cast<int>(end - digits);
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string UpperAscii(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), AsciiUpper);
    return out;
}

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
    return out;
}

bool TakeLine(std::string_view& text, std::string_view& line) {
    if (text.empty()) {
        return false;
    }
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        line = text;
        text = {};
        return true;
    }
    line = text.substr(0, end);
    // Without this test "a\r\nb" would give an empty line between "a" and "b".
    const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    // A line end that closes text adds no empty line: "a\n" gives "a" alone, while "a\n\nb" gives
    // "a", "" and "b".
    text.remove_prefix(end + (crLf ? 2 : 1));
    return true;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    // The views point into the bytes of text, which must outlive them.
    std::vector<std::string_view> lines;
    std::string_view line;
    while (TakeLine(text, line)) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace velmor::engine
