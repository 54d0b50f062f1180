/*
 * Turns a list of strings into one line of text and back, so that decoding gives the encoded
 * entries again under the same scheme. Encoding quotes just the entries that decoding would
 * otherwise split or misread. Both directions advance by the scheme's character length and test
 * only the first byte of each character. No state is kept between calls.
 */
#include "app/settings/CommaText.h"

namespace velmor::app {

namespace {

constexpr char kQuote = '"';
constexpr char kDelimiter = ',';

// Space and every control byte below it, NUL included.
bool IsBlank(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass as blanks without the
    // cast.
    return static_cast<unsigned char>(c) <= 0x20;
}

bool NeedsQuotes(std::string_view entry, engine::Scheme scheme) {
    for (std::size_t i = 0; i < entry.size(); i += engine::CharLength(entry, i, scheme)) {
        const char c = entry[i];
        if (IsBlank(c) || c == kQuote || c == kDelimiter) {
            return true;
        }
    }
    // An empty entry needs no quotes here: the commas around it keep its place.
    return false;
}

void AppendQuoted(std::string& out, std::string_view entry, engine::Scheme scheme) {
    out += kQuote;
    for (std::size_t i = 0; i < entry.size();) {
        const auto length = static_cast<std::size_t>(engine::CharLength(entry, i, scheme));
        // The added mark precedes the one copied below, so a"b becomes "a""b".
        if (entry[i] == kQuote) {
            out += kQuote;
        }
        out.append(entry.substr(i, length));
        i += length;
    }
    out += kQuote;
}

}  // namespace

std::string EncodeCommaText(const std::vector<std::string>& entries, engine::Scheme scheme) {
    if (entries.size() == 1 && entries.front().empty()) {
        // The braces build a string of two characters, the opening and the closing mark.
        return {kQuote, kQuote};
    }
    std::string out;
    for (std::size_t n = 0; n < entries.size(); ++n) {
        if (n > 0) {
            out += kDelimiter;
        }
        if (NeedsQuotes(entries[n], scheme)) {
            AppendQuoted(out, entries[n], scheme);
        } else {
            out += entries[n];
        }
    }
    return out;
}

std::vector<std::string> DecodeCommaText(std::string_view text, engine::Scheme scheme) {
    std::vector<std::string> entries;
    const std::size_t size = text.size();
    std::size_t i = 0;
    const auto step = [&] { i += static_cast<std::size_t>(engine::CharLength(text, i, scheme)); };
    const auto skipBlanks = [&] {
        while (i < size && IsBlank(text[i])) {
            ++i;
        }
    };

    skipBlanks();
    while (i < size) {
        std::string entry;
        if (text[i] == kQuote) {
            ++i;
            while (i < size) {
                if (text[i] == kQuote) {
                    // A doubled mark is tested first, since a single one ends the entry.
                    if (i + 1 < size && text[i + 1] == kQuote) {
                        entry += kQuote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                const std::size_t start = i;
                step();
                entry.append(text.substr(start, i - start));
            }
        } else {
            const std::size_t start = i;
            // At a comma this loop takes nothing, so ",a" gives an empty entry, then a.
            while (i < size && !IsBlank(text[i]) && text[i] != kDelimiter) {
                step();
            }
            entry.assign(text.substr(start, i - start));
        }
        entries.push_back(std::move(entry));
        skipBlanks();
        // The comma is optional: "a b" also gives two entries.
        if (i < size && text[i] == kDelimiter) {
            // The outer loop ends at the text's end, so the empty entry after "a," must be added
            // here.
            if (i + 1 == size) {
                entries.emplace_back();
            }
            ++i;
            skipBlanks();
        }
    }
    return entries;
}

}  // namespace velmor::app
