#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Text.h"

// The fixed list: ready-made texts for the input boxes, kept by the user in StaticList.txt in the
// data folder and offered as a menu. Its text is in the names' scheme; every function here takes
// that scheme.

namespace velmor::execute {

inline constexpr char kFixedListFileName[] = "StaticList.txt";

/// One entry of the fixed-list menu.
struct FixedListEntry {
    enum class Kind { Item, Separator, Submenu };
    Kind kind = Kind::Item;
    /// Item: its whole line. Submenu: its title, the text after the first ";".
    std::string label;
    /// Item: what the menu shows at the left (the label up to its first TAB) and in its
    /// right-aligned column (the rest, without the TABs that lined it up in a fixed column).
    std::string left;
    std::string right;
    /// Item: what choosing it puts into the box: the text after the first full-width colon
    /// "：" (the part before it is a comment), else the whole label.
    std::string value;
    /// Submenu: its entries, separators and items only.
    std::vector<FixedListEntry> entries;
};

/// A count line ("+N;title") whose N is not a decimal number. The reading stopped there.
struct FixedListError {
    std::size_t line = 0;  ///< 1-based line number in the file
    std::string text;      ///< that line as written
};

struct FixedList {
    std::vector<FixedListEntry> entries;  ///< what was read before any error
    std::optional<FixedListError> error;
};

/// Reads a fixed-list text. Lines end at CR LF, CR or LF. Every line up to and including the
/// first line that is exactly "[固定リスト]" is skipped (without it there are no entries); the
/// entries follow, one a line, until the first empty line or the end: "-" is a separator,
/// "+N;title" a submenu of the next N lines (fewer when the text ends first; there "-" is a
/// separator and every other line, "+..." and empty ones included, an item), anything else an
/// item.
FixedList ParseFixedList(std::string_view text, engine::Scheme scheme);

/// The fixed list Velmor writes when the user asks for a new one: 108 lines, each ended by
/// CR LF, in the scheme.
std::string DefaultFixedListText(engine::Scheme scheme);

/// Where the fixed list of the data folder lives.
std::string FixedListPath(const std::string& dataFolder);

/// The fixed list of the data folder: nullopt with error 0 when there is no file (or no such
/// folder), with the errno when it cannot be read.
std::optional<FixedList> ReadFixedList(const std::string& dataFolder, engine::Scheme scheme,
                                       int& error);

/// Writes the default list as a new StaticList.txt, making the data folder when it is missing.
/// An existing file is never touched: EEXIST. 0 or the errno.
[[nodiscard]] int CreateFixedList(const std::string& dataFolder, engine::Scheme scheme);

}  // namespace velmor::execute
