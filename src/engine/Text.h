#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Byte-string primitives of the rename engine. Positions are 1-based byte positions; every
// searching primitive honours character boundaries of the active multibyte scheme. A byte that
// does not start a valid character of the scheme counts as a single-byte character, so names
// with legacy bytes are handled byte for byte and never corrupted.

namespace velmor::engine {

/// The multibyte scheme of names: UTF-8 (1-4 bytes a character) or CP932 (1 or 2 bytes).
enum class Scheme { Utf8, Cp932 };

/// The scheme of the system's locale: CP932 under a Shift-JIS codeset, UTF-8 under any other.
Scheme SchemeForCodeset(std::string_view codeset);

enum class ByteKind { Single, Lead, Trail };

using Pos = std::ptrdiff_t;

/// Byte length of the character that starts at 0-based index i (1 for a byte that starts no
/// valid multibyte character). i must be < s.size().
int CharLength(std::string_view s, std::size_t i, Scheme scheme);

/// Kinds of all bytes of s, index 0 for byte 1; one scan instead of one per byte.
void ByteKinds(std::string_view s, Scheme scheme, std::vector<ByteKind>& kinds);

/// Kind of byte i (1-based), scanning s from its start; outside 1..size counts as Single.
ByteKind CharKind(std::string_view s, Pos i, Scheme scheme);

/// First occurrence of t that starts on a character boundary; 0 when none or t is empty.
Pos FindText(std::string_view s, std::string_view t, Scheme scheme);

/// Start of the last occurrence of t that starts on a character boundary; 0 when none.
Pos FindLastText(std::string_view s, std::string_view t, Scheme scheme);

/// Last single-byte character of s that is one of the bytes of set; 0 when none.
Pos LastOf(std::string_view s, std::string_view set, Scheme scheme);

/// Byte i (1-based) is a single-byte character and one of the bytes of set.
bool IsOneOf(std::string_view s, Pos i, std::string_view set, Scheme scheme);

/// At most count bytes from position from (below 1 counts as 1).
std::string SubText(std::string_view s, Pos from, Pos count);

/// s without count bytes from position at; unchanged when at is outside s or count <= 0.
std::string CutText(std::string_view s, Pos at, Pos count);

/// s with t inserted to start at position at (below 1 counts as 1, beyond the end appends).
std::string PutText(std::string_view s, std::string_view t, Pos at);

/// s without leading and trailing bytes <= 0x20.
std::string TrimText(std::string_view s);

/// Takes the first line off text into line, without its end: a line ends at CR LF, LF or a lone
/// CR, and the last one needs none. false, with nothing taken, when text is empty. (No byte of a
/// CP932 character but a single one is CR or LF, so this holds in both schemes.)
bool TakeLine(std::string_view& text, std::string_view& line);

/// The lines of text, as TakeLine takes them one after another.
std::vector<std::string_view> SplitLines(std::string_view text);

/// The value of s when, after leading blanks, it is an optional sign and decimal digits, or a
/// hexadecimal number after "$", "x" or "0x", with nothing after it, and fits 32 signed bits.
std::optional<std::int32_t> IsInteger(std::string_view s);

/// c upper-cased or lower-cased when it is an ASCII letter.
char AsciiUpper(char c);
char AsciiLower(char c);

/// s with its ASCII letters upper-cased or lower-cased; other bytes as they are.
std::string UpperAscii(std::string_view s);
std::string LowerAscii(std::string_view s);

/// Decimal text of n, zero-filled after any minus sign until it is width bytes long.
std::string ZeroFilled(std::int64_t n, int width);

/// Number of bytes of the decimal text of n, the minus sign included.
int DecimalLength(std::int64_t n);

}  // namespace velmor::engine
