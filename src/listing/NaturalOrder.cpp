#include "listing/NaturalOrder.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>

#include "engine/Codec.h"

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

void SortByName(std::vector<FileEntry>& rows, const NameCollator& collator) {
    // The collation reads UTF-8; names of the other scheme are decoded once here instead of
    // twice per comparison.
    std::vector<std::string> decoded;
    if (collator.TextScheme() != engine::Scheme::Utf8) {
        decoded.reserve(rows.size());
        for (const FileEntry& row : rows) {
            decoded.push_back(engine::ToDisplayUtf8(row.name, collator.TextScheme()));
        }
    }
    auto collationText = [&](std::size_t k) -> std::string_view {
        return decoded.empty() ? std::string_view(rows[k].name) : std::string_view(decoded[k]);
    };

    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The natural comparison is not transitive for every set of names (x2 < x3z < x10z < x2);
    // the merge sort stays within bounds all the same, and keeps equal names in scan order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        const FileEntry& a = rows[x];
        const FileEntry& b = rows[y];
        int r = FolderFirst(a, b);
        if (r == 0) {
            r = NaturalCompareWith(a.name, b.name, [&] {
                const int c = collator.CollateUtf8(collationText(x), collationText(y));
                return c != 0 ? c : CompareBytes(a.name, b.name);
            });
        }
        return r < 0;
    });

    std::vector<FileEntry> sorted;
    sorted.reserve(rows.size());
    for (std::size_t k : order) {
        sorted.push_back(std::move(rows[k]));
    }
    rows = std::move(sorted);
}

}  // namespace velmor::listing
