#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmor::bregexp {

/// One character read from a byte string: a well-formed UTF-8 sequence (no overlong forms, no
/// surrogates, nothing above U+10FFFF), or a single byte that starts none. Such a byte reads as
/// U+DC80..U+DCFF, so lists of characters can hold it and writing it back restores the byte.
struct Utf8Char {
    char32_t codePoint;
    std::size_t length;
    bool valid;
};

Utf8Char DecodeUtf8(std::string_view text, std::size_t at);

/// A code point as UTF-8 in `buffer`; U+DC80..U+DCFF become the raw byte they stand for.
std::string_view EncodeUtf8(char32_t codePoint, char (&buffer)[4]);

inline void AppendUtf8(std::string& out, char32_t codePoint) {
    char buffer[4];
    out.append(EncodeUtf8(codePoint, buffer));
}

/// The byte position after the character at `at` (a byte that starts none counts as one).
inline std::size_t NextCharacter(std::string_view text, std::size_t at) {
    return at + DecodeUtf8(text, at).length;
}

}  // namespace velmor::bregexp
