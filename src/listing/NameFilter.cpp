/*
 * Decides whether a name passes a listing's filter. The constructor settles the mode and folds the
 * wildcard once; Passes then folds each name under the same scheme and gives both to Match.
 * Pattern and name are thus compared as code points, not bytes, so "?" takes one whole multibyte
 * character.
 */
#include "listing/NameFilter.h"

#include <unicode/uchar.h>

#include <utility>

#include "engine/Codec.h"
#include "engine/RegexLibrary.h"

namespace velmor::listing {

namespace {

// Both markers lie above U+10FFFF, so no character in a name can equal them.
constexpr char32_t kAnyRun = 0xFFFFFFFF;
constexpr char32_t kAnyOne = 0xFFFFFFFE;
// A byte that decodes to nothing stands for itself as a lone surrogate, which no valid
// character decodes to.
constexpr char32_t kRawByte = 0xDC00;

char32_t Fold(char32_t c) {
    if (c < 0x80) {
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    }
    // Keeps raw bytes (0xDC80 to 0xDCFF) out of ICU's folding, so they stay distinct from each
    // other.
    if (c >= 0xD800 && c <= 0xDFFF) {
        return c;
    }
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

// The characters of s, case-folded; with wildcards, "*" and "?" become kAnyRun and kAnyOne.
std::u32string FoldedCharacters(std::string_view s, engine::Scheme scheme, bool wildcards) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const int length = engine::CharLength(s, i, scheme);
        char32_t c = 0;
        if (length == 1) {
            c = lead < 0x80 || scheme == engine::Scheme::Cp932 ? lead : kRawByte + lead;
            if (scheme == engine::Scheme::Cp932 && lead >= 0x80) {
                // Half-width katakana and the like: one byte, one character.
                const auto utf16 = engine::ToUtf16(s.substr(i, 1), scheme);
                c = utf16 && utf16->size() == 1 ? (*utf16)[0] : kRawByte + lead;
            }
        } else if (scheme == engine::Scheme::Utf8) {
            // The mask strips the length bits of the lead byte: for C3 A9 it is 0x1F, leaving 3,
            // and the loop makes (3 << 6) | 0x29 = 0xE9.
            c = lead & (0xFF >> (length + 1));
            for (int k = 1; k < length; ++k) {
                c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            }
        } else {
            const auto utf16 = engine::ToUtf16(s.substr(i, 2), scheme);
            c = utf16 && utf16->size() == 1 ? (*utf16)[0] : kRawByte + lead;
        }
        // Markers bypass Fold because they are not code points.
        if (wildcards && c == '*') {
            c = kAnyRun;
        } else if (wildcards && c == '?') {
            c = kAnyOne;
        } else {
            c = Fold(c);
        }
        out += c;
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// Greedy match that goes back to the last "*" on a mismatch: linear for the usual patterns.
bool Match(std::u32string_view pattern, std::u32string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::u32string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == kAnyOne || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == kAnyRun) {
            starP = p++;
            starN = n;
        } else if (starP != std::u32string_view::npos) {
            // Lets the last "*" take one more character and retries: "a*bc" on "abbc" fails at the
            // second "b", resumes there and matches. Earlier stars need no retry, since a longer
            // run there could not help.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // With the name used up, only stars can still match, as empty runs.
    while (p < pattern.size() && pattern[p] == kAnyRun) {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name, engine::Scheme scheme) {
    // The name is folded without wildcards, so a "*" in it stays a literal character.
    return Match(FoldedCharacters(pattern, scheme, true), FoldedCharacters(name, scheme, false));
}

NameFilter::NameFilter(bool active, std::string text, engine::Scheme scheme,
                       const engine::RegexLibrary* regex)
    : text_(std::move(text)), scheme_(scheme), regex_(regex) {
    if (!active || text_.empty()) {
        return;
    }
    if (text_[0] == '/') {
        if (regex_ != nullptr && regex_->IsLoaded()) {
            mode_ = Mode::Expression;
        }
        return;
    }
    mode_ = Mode::Wildcard;
    // The added stars let the text match anywhere: "b?d" passes "abcde".
    pattern_ = FoldedCharacters("*" + text_ + "*", scheme, true);
}

bool NameFilter::Passes(std::string_view name) const {
    switch (mode_) {
        case Mode::All:
            return true;
        case Mode::Wildcard:
            return Match(pattern_, FoldedCharacters(name, scheme_, false));
        case Mode::Expression:
            // The constructor chooses this mode only with a non-null, loaded library, which the
            // filter doesn't own and which must outlive it.
            return regex_->Match(text_, name, scheme_);
    }
    return true;
}

}  // namespace velmor::listing
