#pragma once

#include <string_view>
#include <vector>

#include "engine/Text.h"
#include "model/FileEntry.h"

struct UCollator;

namespace velmor::listing {

/// The locale's case-insensitive order of names: ICU collation at secondary strength (case is
/// ignored, accents are not), made total by comparing the bytes when the collation says equal.
/// Names are decoded in the given scheme; bytes that decode to nothing collate as U+FFFD.
class NameCollator {
  public:
    /// The collation of ICU's default locale, which follows the process's locale variables.
    /// The C/POSIX locale uses the root collation, whose order is case-insensitive.
    explicit NameCollator(engine::Scheme scheme);
    /// The collation of an ICU locale id such as "ja" ("" is the root collation).
    NameCollator(engine::Scheme scheme, const char* localeId);
    ~NameCollator();
    NameCollator(const NameCollator&) = delete;
    NameCollator& operator=(const NameCollator&) = delete;

    /// Negative when a sorts before b, positive after, zero only for equal bytes.
    int Compare(std::string_view a, std::string_view b) const;

    engine::Scheme TextScheme() const { return scheme_; }

    /// Appends the collation key of text (in the scheme) to keys, ended by a 0 byte: the keys
    /// of two texts compare bytewise (strcmp) as the collation orders them, ties included.
    void AppendSortKey(std::string_view text, std::string& keys) const;

  private:
    /// The collation order of two texts in UTF-8, 0 when the collation ties.
    int CollateUtf8(std::string_view a, std::string_view b) const;

    UCollator* collator_ = nullptr;
    engine::Scheme scheme_;
};

/// Natural name comparison: where the names first differ, or meet equal digits, and both have
/// an ASCII digit there that is not the last character of either name, the two runs of digits
/// compare by value (file2.txt before file10.txt); otherwise, and when the values are equal,
/// the names compare case-insensitively. So file10 sorts before file9, whose digit is its last
/// character. A run too long for a signed 32-bit value counts as 0.
int NaturalCompare(std::string_view a, std::string_view b, const NameCollator& collator);

/// The list order by name: folder rows (attributes text beginning with "D") before all others,
/// then the natural comparison of the names.
int CompareByName(const FileEntry& a, const FileEntry& b, const NameCollator& collator);

/// Orders rows by sortKey (a column's index in the list plus one, negative for descending), as
/// the list shows them. Folder rows (attributes beginning with "D") come first in either
/// direction. Then |sortKey| 1 orders by the natural comparison of the names; 3 by the sizes
/// their texts stand for (SizeTextValue), compared as numbers; 2, 4, 5, 6 and 7 by the texts of
/// the new name, relative path, type, modified and attributes columns in the locale's
/// case-insensitive order, and by the names where those are equal. Rows that compare equal
/// keep their order; any other sortKey keeps the order after the folders. Each text is
/// decoded and keyed once, so it stays quick for large lists in either scheme.
void SortList(std::vector<FileEntry>& rows, int sortKey, const NameCollator& collator);

/// The sortKey after a click on the column of columnIndex (0-based): the same column again
/// reverses the direction, another one sorts by it ascending.
int NextSortKey(int sortKey, int columnIndex);

}  // namespace velmor::listing
