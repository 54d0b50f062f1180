#pragma once

#include <optional>
#include <string_view>

namespace velmor::bregexp {

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool IsAlphanumeric(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/// The control character of \t \n \r \f \e \a (given the letter), or 0 for any other letter.
char ControlEscape(char letter);

/// Reads the digits of \xHH (one or two) or \x{H…}, with `at` just after the "x" and moved
/// past them. Nothing for no digits, a missing brace, a surrogate, a value beyond U+10FFFF,
/// or NUL unless `allowNul` (a list may start a range there; a name can never hold it).
std::optional<char32_t> ReadHexEscape(std::string_view text, std::size_t& at, bool allowNul);

}  // namespace velmor::bregexp
