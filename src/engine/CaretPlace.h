#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Text.h"

// Where the caret goes when a name is opened for editing in place.

namespace velmor::engine {

/// The seven ways of placing the caret, by their stored number.
enum class CaretMode {
    Remembered = 0,  ///< as far into the stem as the caret stood at the last edit (pixels)
    Start = 1,
    StemEnd = 2,
    BeforeWord = 3,  ///< before the first occurrence of a word in the stem
    ByteCount = 4,   ///< a fixed number of bytes
    FirstSpace = 5,  ///< before the first single-byte space of the stem
    LastSpace = 6,   ///< before the last single-byte space of the stem
};

struct CaretRule {
    CaretMode mode = CaretMode::Remembered;
    std::string word;          ///< BeforeWord
    int count = 1;             ///< ByteCount
    int rememberedPixels = 0;  ///< Remembered: how far right the caret stood
};

/// The pixel width of the first bytes of a stem, in the font of the list.
using PrefixWidth = std::function<int(std::string_view prefix)>;

/// The stem of name: the text before its last ".", empty when it has none.
std::string_view CaretStem(std::string_view name, Scheme scheme);

/// The caret position in bytes from the start of name that rule asks for. Remembered walks the
/// stem one byte at a time until a prefix is wider than rememberedPixels and may give -1 (the
/// start) or one past the stem; the others give 0 where their mark is missing.
int CaretBytes(std::string_view name, const CaretRule& rule, Scheme scheme,
               const PrefixWidth& width);

/// How many bytes of name the caret passes when it goes right over whole characters until at
/// least bytes are behind it (a position inside a multibyte character moves past it); never more
/// than name holds.
std::size_t CaretCut(std::string_view name, int bytes, Scheme scheme);

}  // namespace velmor::engine
