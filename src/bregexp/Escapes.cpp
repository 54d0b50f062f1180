/*
 * Decodes single-letter and hexadecimal escapes into character values, reporting an unknown letter
 * as zero and a bad hex escape as nullopt.
 */
#include "bregexp/Escapes.h"

namespace velmor::bregexp {

namespace {

int HexValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

// Zero can stand for "no such escape" because none of the listed letters yields NUL.
char ControlEscape(char letter) {
    switch (letter) {
        case 't':
            return '\t';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 'f':
            return '\f';
        case 'e':
            return '\x1B';
        case 'a':
            return '\a';
        default:
            return '\0';
    }
}

std::optional<char32_t> ReadHexEscape(std::string_view text, std::size_t& at, bool allowNul) {
    char32_t value = 0;
    if (at < text.size() && text[at] == '{') {
        const std::size_t close = text.find('}', at);
        if (close == std::string_view::npos || close == at + 1) {
            return std::nullopt;
        }
        for (std::size_t i = at + 1; i < close; ++i) {
            const int digit = HexValue(text[i]);
            // Checking the value before multiplying bounds it at 0x10FFFF * 16 + 15 = 0x10FFFFF,
            // so a long run of digits cannot overflow 32 bits.
            if (digit < 0 || value > 0x10FFFF) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<char32_t>(digit);
        }
        at = close + 1;
    } else {
        int digits = 0;
        // At most two digits are taken: from "414" the value is 0x41 and `at` is left on the last
        // 4.
        while (digits < 2 && at < text.size() && HexValue(text[at]) >= 0) {
            value = value * 16 + static_cast<char32_t>(HexValue(text[at]));
            ++at;
            ++digits;
        }
        if (digits == 0) {
            return std::nullopt;
        }
    }
    // Both forms meet here with `at` already moved, so its position means nothing to the caller
    // after a nullopt.
    if ((value == 0 && !allowNul) || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace velmor::bregexp
