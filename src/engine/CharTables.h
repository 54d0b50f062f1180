#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/Text.h"

namespace velmor::engine {

/// The ten fixed conversion tables.
enum class Table {
    LatinWidth,
    DigitWidth,
    HalfKanaToKatakana,
    HalfKanaToHiragana,
    KatakanaToHalfKana,
    KatakanaToHiragana,
    HiraganaToHalfKana,
    HiraganaToKatakana,
    SpaceWidth,
    ForbiddenChar,
};

/// The tables, defined once as code points and built for one scheme.
class CharTables {
  public:
    /// The tables of the scheme, built on first use and never changed afterwards.
    static const CharTables& For(Scheme scheme);

    /// The value of key (one character, or a half-width kana with its sound mark) in the
    /// table, matched as a whole; empty when the key is absent.
    std::string_view Lookup(Table table, std::string_view key) const;

    std::size_t RowCount(Table table) const;

  private:
    explicit CharTables(Scheme scheme);
    struct Impl;
    const Impl* impl_;
};

/// name with each of the nine single-byte characters that file names may not contain
/// replaced by its full-width lookalike; multibyte characters pass untouched.
std::string ReplaceForbiddenChars(std::string name, Scheme scheme);

}  // namespace velmor::engine
