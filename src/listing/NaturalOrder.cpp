#include "listing/NaturalOrder.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <unordered_map>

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
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > kMax) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(value);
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

// Where a name's first ASCII digit is and the value of the run it starts: most names of a
// folder share the text before their number, and then that value alone decides.
struct FirstNumber {
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t position = kNone;
    std::optional<std::int32_t> value;

    static FirstNumber Of(std::string_view name) {
        FirstNumber number;
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (IsDigit(name[i])) {
                number.position = i;
                number.value = DigitRunValue(name, i);
                break;
            }
        }
        return number;
    }
};

// NaturalCompareWith for names whose first numbers are known, without reading them again.
template <class Collate>
int NaturalCompareNumbered(std::string_view a, const FirstNumber& na, std::string_view b,
                           const FirstNumber& nb, Collate collate) {
    const std::size_t p = na.position;
    if (p == FirstNumber::kNone || p != nb.position || p + 1 >= a.size() || p + 1 >= b.size() ||
        std::memcmp(a.data(), b.data(), p) != 0) {
        return NaturalCompareWith(a, b, collate);
    }
    // The same text up to the same first number: the scan of NaturalCompareWith stops there.
    const std::int32_t va = na.value && nb.value ? *na.value : 0;
    const std::int32_t vb = na.value && nb.value ? *nb.value : 0;
    if (va != vb) {
        return va < vb ? -1 : 1;
    }
    return collate();
}

unsigned char FirstAttributeLetter(const FileEntry& row) {
    return row.attributes.empty()
               ? 0
               : static_cast<unsigned char>(engine::AsciiUpper(row.attributes[0]));
}

// Folder rows first: the larger first letter of the attributes ("D" before "-") comes first.
int FolderFirst(const FileEntry& a, const FileEntry& b) {
    return Sign(FirstAttributeLetter(b) - FirstAttributeLetter(a));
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

// One text per row, copied into one buffer so that the comparisons of a sort read memory
// that lies together, with its collation key made the first time a comparison needs it.
class RowTexts {
  public:
    template <class Text>
    RowTexts(const std::vector<FileEntry>& rows, const NameCollator& collator, Text text)
        : collator_(collator) {
        offsets_.reserve(rows.size() + 1);
        for (const FileEntry& row : rows) {
            offsets_.push_back(texts_.size());
            texts_ += text(row);
        }
        offsets_.push_back(texts_.size());
    }

    std::string_view Text(std::size_t k) const {
        return std::string_view(texts_).substr(offsets_[k], offsets_[k + 1] - offsets_[k]);
    }

    /// The collation order of the texts of rows x and y; 0 when the collation ties.
    int Collate(std::size_t x, std::size_t y) {
        // Both keys first: making one may move the buffer that holds the other.
        MakeKey(x);
        MakeKey(y);
        return Sign(std::strcmp(keys_.data() + keyOffsets_[x], keys_.data() + keyOffsets_[y]));
    }

  private:
    static constexpr std::size_t kNoKey = static_cast<std::size_t>(-1);

    void MakeKey(std::size_t k) {
        if (keyOffsets_.empty()) {
            keyOffsets_.assign(offsets_.size() - 1, kNoKey);
        }
        if (keyOffsets_[k] == kNoKey) {
            keyOffsets_[k] = keys_.size();
            collator_.AppendSortKey(Text(k), keys_);
        }
    }

    const NameCollator& collator_;
    std::string texts_;
    std::vector<std::size_t> offsets_;
    std::string keys_;
    std::vector<std::size_t> keyOffsets_;
};

// Whether the column of a sort key (1 to 7) is sorted by its texts.
bool SortsByText(int column) {
    return column == 2 || (column >= 4 && column <= 7);
}

// Puts rows in the given order (order[i] is the row that goes to position i), moving each row
// once along the cycles of the permutation instead of building a second list. The rows of a
// large list lie far apart in memory: the rows a few steps further along the cycle are fetched
// into the cache while the current ones move, instead of waiting for each in turn.
void Permute(std::vector<FileEntry>& rows, const std::vector<std::uint32_t>& order) {
    constexpr int kStepsAhead = 8;
    const auto fetch = [&rows](std::size_t i) {
        const char* row = reinterpret_cast<const char*>(&rows[i]);
        for (std::size_t line = 0; line < sizeof(FileEntry); line += 64) {
            __builtin_prefetch(row + line, 1);
        }
    };
    std::vector<bool> placed(rows.size(), false);
    for (std::size_t start = 0; start < rows.size(); ++start) {
        if (placed[start] || order[start] == start) {
            continue;
        }
        FileEntry held = std::move(rows[start]);
        std::size_t to = start;
        std::size_t ahead = start;  // kStepsAhead along the cycle from to, or start past its end
        for (int step = 0; step < kStepsAhead && order[ahead] != start; ++step) {
            ahead = order[ahead];
            fetch(ahead);
        }
        for (;;) {
            placed[to] = true;
            const std::size_t from = order[to];
            if (from == start) {
                rows[to] = std::move(held);
                break;
            }
            if (ahead != start) {
                ahead = order[ahead];
                fetch(ahead);
            }
            rows[to] = std::move(rows[from]);
            to = from;
        }
    }
}

// What the sort by name reads of a row, in one record that the sort moves about itself, so that
// comparing two rows of the usual kind touches no other memory: rows whose names have the same
// text before the same first number share a stem, and then the numbers' values decide.
struct NameKey {
    static constexpr std::uint32_t kNoStem = static_cast<std::uint32_t>(-1);
    std::uint32_t row;
    std::uint32_t stem;  ///< kNoStem when the name's first number is absent or its last character
    std::int32_t value;  ///< the first number's value, 0 when it does not fit
    bool hasValue;
    unsigned char firstLetter;
};

std::vector<NameKey> NameKeys(const RowTexts& names, const std::vector<unsigned char>& firstLetters,
                              std::vector<FirstNumber>& numbers) {
    std::vector<NameKey> keys;
    keys.reserve(firstLetters.size());
    std::unordered_map<std::string_view, std::uint32_t> stems;
    for (std::uint32_t k = 0; k < firstLetters.size(); ++k) {
        const std::string_view name = names.Text(k);
        const FirstNumber& number = numbers.emplace_back(FirstNumber::Of(name));
        std::uint32_t stem = NameKey::kNoStem;
        if (number.position != FirstNumber::kNone && number.position + 1 < name.size()) {
            stem = stems
                       .try_emplace(name.substr(0, number.position),
                                    static_cast<std::uint32_t>(stems.size()))
                       .first->second;
        }
        keys.push_back(
            NameKey{k, stem, number.value.value_or(0), number.value.has_value(), firstLetters[k]});
    }
    return keys;
}

}  // namespace

void SortList(std::vector<FileEntry>& rows, int sortKey, const NameCollator& collator) {
    const int column = sortKey < 0 ? -sortKey : sortKey;
    const int sign = sortKey < 0 ? -1 : 1;
    std::vector<unsigned char> firstLetters;
    firstLetters.reserve(rows.size());
    for (const FileEntry& row : rows) {
        firstLetters.push_back(FirstAttributeLetter(row));
    }
    std::optional<RowTexts> names;
    std::optional<RowTexts> columnTexts;
    std::vector<FirstNumber> numbers;
    std::vector<std::uint64_t> sizes;
    if (column == 3) {
        sizes.reserve(rows.size());
        for (const FileEntry& row : rows) {
            sizes.push_back(SizeTextValue(row.size));
        }
    } else if (column == 1 || SortsByText(column)) {
        names.emplace(rows, collator,
                      [](const FileEntry& row) -> std::string_view { return row.name; });
        if (column != 1) {
            columnTexts.emplace(rows, collator, [column](const FileEntry& row) -> std::string_view {
                return ColumnText(row, static_cast<Column>(column - 1));
            });
        }
    }

    auto compare = [&](std::size_t x, std::size_t y) {
        if (firstLetters[x] != firstLetters[y]) {
            return firstLetters[y] < firstLetters[x] ? -1 : 1;
        }
        if (column == 1) {
            const std::string_view a = names->Text(x);
            const std::string_view b = names->Text(y);
            return sign * NaturalCompareNumbered(a, numbers[x], b, numbers[y], [&] {
                       const int c = names->Collate(x, y);
                       return c != 0 ? c : CompareBytes(a, b);
                   });
        }
        if (column == 3) {
            return sign * (sizes[x] < sizes[y] ? -1 : sizes[x] > sizes[y] ? 1 : 0);
        }
        if (columnTexts) {
            const int c = columnTexts->Collate(x, y);
            return sign * (c != 0 ? c : names->Collate(x, y));
        }
        return 0;
    };

    std::vector<std::uint32_t> order(rows.size());
    // The natural comparison is not transitive for every set of names (x2 < x3z < x10z < x2);
    // the merge sort stays within bounds all the same, and keeps equal rows in scan order.
    if (column == 1) {
        numbers.reserve(rows.size());
        std::vector<NameKey> keys = NameKeys(*names, firstLetters, numbers);
        std::stable_sort(keys.begin(), keys.end(), [&](const NameKey& x, const NameKey& y) {
            if (x.firstLetter != y.firstLetter || x.stem != y.stem || x.stem == NameKey::kNoStem) {
                return compare(x.row, y.row) < 0;
            }
            // What NaturalCompareNumbered does for the same text before the same first number.
            const bool bothValues = x.hasValue && y.hasValue;
            const std::int32_t vx = bothValues ? x.value : 0;
            const std::int32_t vy = bothValues ? y.value : 0;
            if (vx != vy) {
                return sign * (vx < vy ? -1 : 1) < 0;
            }
            return compare(x.row, y.row) < 0;
        });
        std::transform(keys.begin(), keys.end(), order.begin(),
                       [](const NameKey& key) { return key.row; });
    } else {
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t x, std::uint32_t y) { return compare(x, y) < 0; });
    }
    Permute(rows, order);
}

int NextSortKey(int sortKey, int columnIndex) {
    return columnIndex + 1 == sortKey ? -sortKey : columnIndex + 1;
}

}  // namespace velmor::listing
