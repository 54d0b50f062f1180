#include "listing/NaturalOrder.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>

#include "engine/Codec.h"
#include "listing/ColumnText.h"

namespace velmor::listing {

namespace {

int Sign(int v) {
    return (v > 0) - (v < 0);
}

int CompareBytes(std::string_view a, std::string_view b) {
    return Sign(a.compare(b));
}

// Trail bytes of both schemes lie above 0x3F, so an ASCII digit byte is always a character of
// its own and never part of a multibyte character.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of the run of digits starting at i; nullopt when it does not fit 32 signed bits.
std::optional<std::int32_t> DigitRunValue(std::string_view s, std::size_t i) {
    std::size_t end = i;
    while (end < s.size() && IsDigit(s[end])) {
        ++end;
    }
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + end, value);
    if (ec != std::errc() || ptr != s.data() + end) {
        return std::nullopt;
    }
    return value;
}

// The natural comparison of a and b; collate() gives their case-insensitive order.
template <class Collate>
int NaturalCompareWith(std::string_view a, std::string_view b, Collate collate) {
    if (a.empty() || b.empty()) {
        return collate();
    }
    std::size_t i = 0;
    while (a[i] == b[i] && !IsDigit(a[i]) && i + 1 < a.size() && i + 1 < b.size()) {
        ++i;
    }
    if (i + 1 < a.size() && i + 1 < b.size() && IsDigit(a[i]) && IsDigit(b[i])) {
        auto va = DigitRunValue(a, i);
        auto vb = DigitRunValue(b, i);
        if (!va || !vb) {
            va = vb = 0;
        }
        if (*va != *vb) {
            return *va < *vb ? -1 : 1;
        }
    }
    return collate();
}

int FolderFirst(const FileEntry& a, const FileEntry& b) {
    auto first = [](const FileEntry& row) {
        return row.attributes.empty()
                   ? 0
                   : static_cast<unsigned char>(engine::AsciiUpper(row.attributes[0]));
    };
    return Sign(first(b) - first(a));
}

// The POSIX locale's tailoring orders ASCII by code point, upper case first, which would make
// the case-insensitive comparison case-sensitive; its names are better served by the root order.
std::string DefaultCollationLocale() {
    const char* id = uloc_getDefault();
    char variant[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getVariant(id, variant, sizeof variant, &status);
    if (U_SUCCESS(status) && std::strcmp(variant, "POSIX") == 0) {
        return "";
    }
    return id;
}

}  // namespace

NameCollator::NameCollator(engine::Scheme scheme)
    : NameCollator(scheme, DefaultCollationLocale().c_str()) {}

NameCollator::NameCollator(engine::Scheme scheme, const char* localeId) : scheme_(scheme) {
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open(localeId, &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        collator_ = ucol_open("", &status);
    }
    if (U_FAILURE(status)) {
        // Without ICU data the order falls back to bytes alone, which is still total.
        collator_ = nullptr;
        return;
    }
    ucol_setStrength(collator_, UCOL_SECONDARY);
}

NameCollator::~NameCollator() {
    if (collator_ != nullptr) {
        ucol_close(collator_);
    }
}

int NameCollator::CollateUtf8(std::string_view a, std::string_view b) const {
    if (collator_ == nullptr) {
        return 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(collator_, a.data(), static_cast<int32_t>(a.size()),
                                                b.data(), static_cast<int32_t>(b.size()), &status);
    return U_SUCCESS(status) ? static_cast<int>(r) : 0;
}

int NameCollator::Compare(std::string_view a, std::string_view b) const {
    int r = 0;
    if (scheme_ == engine::Scheme::Utf8) {
        r = CollateUtf8(a, b);
    } else {
        r = CollateUtf8(engine::ToDisplayUtf8(a, scheme_), engine::ToDisplayUtf8(b, scheme_));
    }
    return r != 0 ? r : CompareBytes(a, b);
}

int NaturalCompare(std::string_view a, std::string_view b, const NameCollator& collator) {
    return NaturalCompareWith(a, b, [&] { return collator.Compare(a, b); });
}

int CompareByName(const FileEntry& a, const FileEntry& b, const NameCollator& collator) {
    if (const int r = FolderFirst(a, b); r != 0) {
        return r;
    }
    return NaturalCompare(a.name, b.name, collator);
}

void NameCollator::AppendSortKey(std::string_view text, std::string& keys) const {
    std::string decoded;
    if (scheme_ != engine::Scheme::Utf8) {
        decoded = engine::ToDisplayUtf8(text, scheme_);
        text = decoded;
    }
    std::u16string utf16(text.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (collator_ == nullptr || U_FAILURE(status)) {
        keys += '\0';
        return;
    }
    const std::size_t start = keys.size();
    // Keys are rarely longer than three bytes a character; ICU tells the length when they are.
    std::size_t capacity = static_cast<std::size_t>(length) * 3 + 16;
    for (;;) {
        keys.resize(start + capacity);
        const int32_t needed = ucol_getSortKey(
            collator_, reinterpret_cast<const UChar*>(utf16.data()), length,
            reinterpret_cast<uint8_t*>(keys.data() + start), static_cast<int32_t>(capacity));
        if (needed <= 0) {
            keys.resize(start);
            keys += '\0';
            return;
        }
        if (static_cast<std::size_t>(needed) <= capacity) {
            keys.resize(start + static_cast<std::size_t>(needed));  // the key ends with its 0
            return;
        }
        capacity = static_cast<std::size_t>(needed);
    }
}

namespace {

// The collation keys of one text per row, in one buffer.
class RowKeys {
  public:
    template <class Text>
    RowKeys(const std::vector<FileEntry>& rows, const NameCollator& collator, Text text) {
        offsets_.reserve(rows.size());
        buffer_.reserve(rows.size() * 32);
        for (const FileEntry& row : rows) {
            offsets_.push_back(buffer_.size());
            collator.AppendSortKey(text(row), buffer_);
        }
    }
    int Compare(std::size_t x, std::size_t y) const {
        return Sign(std::strcmp(buffer_.data() + offsets_[x], buffer_.data() + offsets_[y]));
    }

  private:
    std::string buffer_;
    std::vector<std::size_t> offsets_;
};

const std::string* ColumnText(const FileEntry& row, int column) {
    switch (column) {
        case 2:
            return &row.newName;
        case 4:
            return &row.relativePath;
        case 5:
            return &row.type;
        case 6:
            return &row.modified;
        case 7:
            return &row.attributes;
        default:
            return nullptr;
    }
}

}  // namespace

void SortList(std::vector<FileEntry>& rows, int sortKey, const NameCollator& collator) {
    const int column = sortKey < 0 ? -sortKey : sortKey;
    const int sign = sortKey < 0 ? -1 : 1;
    std::optional<RowKeys> nameKeys;
    std::optional<RowKeys> columnKeys;
    std::vector<std::uint64_t> sizes;
    if (column == 3) {
        sizes.reserve(rows.size());
        for (const FileEntry& row : rows) {
            sizes.push_back(SizeTextValue(row.size));
        }
    } else if (ColumnText(FileEntry{}, column) != nullptr) {
        columnKeys.emplace(rows, collator, [column](const FileEntry& row) -> std::string_view {
            return *ColumnText(row, column);
        });
        nameKeys.emplace(rows, collator,
                         [](const FileEntry& row) -> std::string_view { return row.name; });
    } else if (column == 1) {
        nameKeys.emplace(rows, collator,
                         [](const FileEntry& row) -> std::string_view { return row.name; });
    }

    auto compare = [&](std::size_t x, std::size_t y) {
        const FileEntry& a = rows[x];
        const FileEntry& b = rows[y];
        if (const int r = FolderFirst(a, b); r != 0) {
            return r;
        }
        if (column == 1) {
            return sign * NaturalCompareWith(a.name, b.name, [&] {
                       const int c = nameKeys->Compare(x, y);
                       return c != 0 ? c : CompareBytes(a.name, b.name);
                   });
        }
        if (column == 3) {
            return sign * (sizes[x] < sizes[y] ? -1 : sizes[x] > sizes[y] ? 1 : 0);
        }
        if (columnKeys) {
            const int c = columnKeys->Compare(x, y);
            return sign * (c != 0 ? c : nameKeys->Compare(x, y));
        }
        return 0;
    };

    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The natural comparison is not transitive for every set of names (x2 < x3z < x10z < x2);
    // the merge sort stays within bounds all the same, and keeps equal rows in scan order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return compare(x, y) < 0; });

    std::vector<FileEntry> sorted;
    sorted.reserve(rows.size());
    for (std::size_t k : order) {
        sorted.push_back(std::move(rows[k]));
    }
    rows = std::move(sorted);
}

int NextSortKey(int sortKey, int columnIndex) {
    return columnIndex + 1 == sortKey ? -sortKey : columnIndex + 1;
}

}  // namespace velmor::listing
