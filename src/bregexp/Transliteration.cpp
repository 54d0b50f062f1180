/*
 * Compiles tr lists into code point ranges and applies them to UTF-8 text. Build decodes each
 * list, numbers its characters by position and fills a table with the outcome for each ASCII
 * character. Apply takes ASCII characters from that table and sends the others through Lookup,
 * which finds a character's position in the search list; ForIndex then turns the position into a
 * replacement or a deletion. After Build nothing changes, so Apply keeps its run state in local
 * variables.
 */
#include "bregexp/Transliteration.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "bregexp/Escapes.h"
#include "bregexp/Utf8.h"

namespace velmor::bregexp {

namespace {

// The flag is needed because the code point alone cannot tell a bare "-" from an escaped one, and
// only the bare one may form a range.
struct ListItem {
    char32_t codePoint;
    bool rangeDash;  // an unescaped "-", which may join two items into a range
};

Result<std::vector<ListItem>> ReadItems(std::string_view text, const char* listName) {
    std::vector<ListItem> items;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '\\') {
            const Utf8Char c = DecodeUtf8(text, at);
            items.push_back({c.codePoint, c.codePoint == '-'});
            at += c.length;
            continue;
        }
        if (at + 1 >= text.size()) {
            return Failure{std::string(listName) + " ends with a backslash"};
        }
        const char e = text[at + 1];
        at += 2;
        if (e == 'x') {
            const std::optional<char32_t> value = ReadHexEscape(text, at, true);
            if (!value) {
                return Failure{std::string("bad \\x escape in ") + listName};
            }
            items.push_back({*value, false});
        } else if (ControlEscape(e) != '\0') {
            items.push_back({static_cast<char32_t>(ControlEscape(e)), false});
        } else if (IsAlphanumeric(e)) {
            return Failure{std::string("unknown escape \\") + e + " in " + listName};
        } else {
            // \ before a multibyte character: the character itself.
            const Utf8Char c = DecodeUtf8(text, at - 1);
            items.push_back({c.codePoint, false});
            // `at` is already past the first byte of this character, so only the remaining ones
            // are skipped: 2 for a three-byte character.
            at += c.length - 1;
        }
    }
    return items;
}

Result<std::vector<std::pair<char32_t, char32_t>>> ReadList(std::string_view text,
                                                            const char* listName) {
    Result<std::vector<ListItem>> read = ReadItems(text, listName);
    if (!read.Ok()) {
        return Failure{read.Error()};
    }
    const std::vector<ListItem>& items = read.Value();
    std::vector<std::pair<char32_t, char32_t>> ranges;
    for (std::size_t i = 0; i < items.size();) {
        // A range needs an item on both sides of the dash. In "a-" there is no third item, so "a"
        // and "-" become two ranges of one character each.
        const bool isRange = i + 2 < items.size() && items[i + 1].rangeDash;
        if (!isRange) {
            ranges.emplace_back(items[i].codePoint, items[i].codePoint);
            ++i;
            continue;
        }
        if (items[i].codePoint > items[i + 2].codePoint) {
            return Failure{std::string("invalid range in ") + listName};
        }
        // Catches "a-c-e", where "c" would end one range and start another. "a-c-" passes, because
        // its last dash has nothing after it and stands for itself.
        if (i + 4 < items.size() && items[i + 3].rangeDash) {
            return Failure{std::string("ambiguous range in ") + listName};
        }
        ranges.emplace_back(items[i].codePoint, items[i + 2].codePoint);
        i += 3;
    }
    return ranges;
}

}  // namespace

Result<Transliteration> Transliteration::Build(std::string_view search,
                                               std::string_view replacement,
                                               std::string_view flags) {
    Transliteration tr;
    for (const char flag : flags) {
        if (flag == 'c') {
            tr.complement_ = true;
        } else if (flag == 'd') {
            tr.delete_ = true;
        } else if (flag == 's') {
            tr.squeeze_ = true;
        } else {
            return Failure{std::string("unknown flag '") + flag + "'"};
        }
    }
    auto searchRanges = ReadList(search, "the search list");
    if (!searchRanges.Ok()) {
        return Failure{searchRanges.Error()};
    }
    auto replacementRanges = ReadList(replacement, "the replacement list");
    if (!replacementRanges.Ok()) {
        return Failure{replacementRanges.Error()};
    }

    // Offsets number the characters across ranges: "a-cx" puts a-c at 0 and x at 3. Duplicates are
    // counted too, so later characters keep their written position.
    std::size_t offset = 0;
    for (const auto& [first, last] : searchRanges.Value()) {
        tr.search_.push_back({first, last, offset});
        offset += last - first + 1;
    }
    offset = 0;
    for (const auto& [first, last] : replacementRanges.Value()) {
        tr.replacement_.push_back({first, last, offset});
        offset += last - first + 1;
    }
    tr.replacementLength_ = offset;

    std::vector<Range> sorted = tr.search_;
    std::sort(sorted.begin(), sorted.end(),
              [](const Range& a, const Range& b) { return a.first < b.first; });
    std::size_t below = 0;
    for (const Range& range : sorted) {
        // The + 1 also joins ranges that merely touch. `below` counts distinct characters: for
        // "a-cb-e" it is 3 after a-c, and b-e adds only d and e, which makes 5.
        if (!tr.searchSet_.empty() && range.first <= tr.searchSet_.back().last + 1) {
            Range& merged = tr.searchSet_.back();
            if (range.last > merged.last) {
                below += range.last - merged.last;
                merged.last = range.last;
            }
            continue;
        }
        tr.searchSet_.push_back({range.first, range.last, below});
        below += range.last - range.first + 1;
    }

    // Has to come last, since Lookup reads the flags, both lists and the merged set.
    for (char32_t c = 0; c < tr.ascii_.size(); ++c) {
        tr.ascii_[c] = tr.Lookup(c);
    }
    return tr;
}

// Offsets rise without gaps, so the first range that ends beyond `index` holds it. ForIndex calls
// this only with an index below replacementLength_, so the list is not empty.
char32_t Transliteration::At(const std::vector<Range>& list, std::size_t index) {
    for (const Range& range : list) {
        if (index < range.offset + (range.last - range.first + 1)) {
            return range.first + static_cast<char32_t>(index - range.offset);
        }
    }
    return list.back().last;
}

// Deletion is tested before the empty list, so d with no replacement deletes every match. Without
// d, an empty list gives Replace with the character itself rather than Keep, so that it is still
// counted and squeezed.
Transliteration::Step Transliteration::ForIndex(std::size_t index, char32_t c) const {
    if (index < replacementLength_) {
        return {Action::Replace, At(replacement_, index)};
    }
    if (delete_) {
        return {Action::Delete, 0};
    }
    if (replacementLength_ == 0) {
        return {Action::Replace, c};
    }
    return {Action::Replace, replacement_.back().last};
}

Transliteration::Step Transliteration::Lookup(char32_t c) const {
    if (!complement_) {
        // Scanning in list order makes the first listing win: in "a-cb", b has index 1, not 3.
        for (const Range& range : search_) {
            if (c >= range.first && c <= range.last) {
                return ForIndex(range.offset + (c - range.first), c);
            }
        }
        return {Action::Keep, c};
    }
    // Complemented: c's place in the list of all characters not listed, counted in code
    // point order, is c minus the listed characters below it.
    const auto after =
        std::upper_bound(searchSet_.begin(), searchSet_.end(), c,
                         [](char32_t value, const Range& range) { return value < range.first; });
    std::size_t listedBelow = 0;
    if (after != searchSet_.begin()) {
        const Range& range = *(after - 1);
        if (c <= range.last) {
            return {Action::Keep, c};
        }
        listedBelow = range.offset + (range.last - range.first + 1);
    }
    // With "a-c" listed, d (100) has three listed characters below it and gets index 97, while A
    // (65) has none and keeps 65.
    return ForIndex(c - listedBelow, c);
}

std::size_t Transliteration::Apply(std::string_view subject, Output& out) const {
    std::size_t count = 0;
    // Where the last replaced character ended in `out`, and what it was: a run continues
    // only while nothing else has been written since (deleted characters do not break it).
    std::size_t lastReplacedEnd = SIZE_MAX;
    char32_t lastReplaced = 0;
    std::size_t at = 0;
    while (at < subject.size()) {
        const Utf8Char c = DecodeUtf8(subject, at);
        const Step step = c.codePoint < ascii_.size() ? ascii_[c.codePoint] : Lookup(c.codePoint);
        switch (step.action) {
            case Action::Keep:
                out.Append(subject.substr(at, c.length));
                break;
            case Action::Delete:
                ++count;
                break;
            case Action::Replace:
                ++count;
                // Comparing sizes detects the run without a reset, as any kept character makes
                // `out` longer. For tr/ab/x/s, "aabb" writes one x and still counts 4.
                if (squeeze_ && lastReplacedEnd == out.Size() && lastReplaced == step.to) {
                    break;
                }
                // Copying the source bytes keeps a byte that starts no character unchanged, where
                // encoding its code point might not.
                if (step.to == c.codePoint) {
                    out.Append(subject.substr(at, c.length));
                } else {
                    char buffer[4];
                    out.Append(EncodeUtf8(step.to, buffer));
                }
                lastReplaced = step.to;
                lastReplacedEnd = out.Size();
                break;
        }
        at += c.length;
    }
    return count;
}

}  // namespace velmor::bregexp
