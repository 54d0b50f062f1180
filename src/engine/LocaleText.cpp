/*
 * Maps case, width and kana by cutting the text into runs the scheme can decode, converting each
 * run to UTF-16, letting ICU map it and encoding the result again. UpperText and LowerText share
 * MapCase, which bypasses ICU for plain ASCII; MapWidth has no such shortcut. Both routes into ICU
 * hand a callback to MapDecodableRuns, and MapRun decides whether a run is mapped whole or
 * character by character. The locale test and the transliterators are set up on first use and then
 * kept.
 */
#include "engine/LocaleText.h"

#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/ustring.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>

#include "engine/Codec.h"

namespace velmor::engine {

namespace {

using Map16 = std::function<std::u16string(std::u16string_view)>;

// A character the scheme can decode on its own: a valid multibyte character, or a single byte
// that is a character of the scheme (not a stray lead or invalid byte).
bool IsDecodable(std::string_view s, std::size_t i, int len, Scheme scheme) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (len > 1 || b < 0x80) {
        return true;
    }
    // In CP932 the bytes 0xA1 to 0xDF are the one-byte half-width katakana.
    return scheme == Scheme::Cp932 && b >= 0xA1 && b <= 0xDF;
}

// Maps one run of decodable characters; where the run as a whole cannot round-trip, maps it
// character by character and keeps every character whose mapping cannot be encoded.
void MapRun(std::string_view run, Scheme scheme, const Map16& map, std::string& out) {
    // The whole run is tried first because a mapping can depend on neighbouring characters: Greek
    // capital sigma has a different lower case at the end of a word.
    if (auto u = ToUtf16(run, scheme)) {
        if (auto mapped = FromUtf16(map(*u), scheme)) {
            out += *mapped;
            return;
        }
    }
    // Nothing has been appended to out yet, so starting the run over cannot duplicate text.
    for (std::size_t i = 0; i < run.size();) {
        const auto len = static_cast<std::size_t>(CharLength(run, i, scheme));
        const auto ch = run.substr(i, len);
        auto u = ToUtf16(ch, scheme);
        auto mapped = u ? FromUtf16(map(*u), scheme) : std::nullopt;
        out += mapped ? std::string_view(*mapped) : ch;
        i += len;
    }
}

std::string MapDecodableRuns(std::string_view s, Scheme scheme, const Map16& map) {
    std::string out;
    out.reserve(s.size() + s.size() / 2);
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const int len = CharLength(s, i, scheme);
        if (IsDecodable(s, i, len, scheme)) {
            i += static_cast<std::size_t>(len);
            continue;
        }
        // An undecodable byte closes the run before it. In UTF-8, "ab", 0xFF, "cd" gives two
        // mapped runs with 0xFF copied between them; two such bytes in a row leave an empty run,
        // which is skipped.
        if (i > runStart) {
            MapRun(s.substr(runStart, i - runStart), scheme, map, out);
        }
        out += s[i];
        runStart = ++i;
    }
    if (i > runStart) {
        MapRun(s.substr(runStart, i - runStart), scheme, map, out);
    }
    return out;
}

bool IsAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Turkish and Azeri map the ASCII letter i specially; every other locale maps ASCII by ASCII.
bool AsciiCaseIsPlain() {
    // Evaluated once, so a later change of ICU's default locale does not alter the answer.
    static const bool plain = [] {
        const std::string_view language = icu::Locale::getDefault().getLanguage();
        return language != "tr" && language != "az";
    }();
    return plain;
}

enum class Case { Upper, Lower };

std::string MapCase(std::string_view s, Scheme scheme, Case which) {
    if (IsAscii(s) && AsciiCaseIsPlain()) {
        return which == Case::Upper ? UpperAscii(s) : LowerAscii(s);
    }
    return MapDecodableRuns(s, scheme, [which](std::u16string_view u) {
        // The false says that the view has no terminating null. This constructor only aliases u's
        // memory, so the mapping is done on a copy.
        icu::UnicodeString text(false, reinterpret_cast<const UChar*>(u.data()),
                                static_cast<int32_t>(u.size()));
        icu::UnicodeString copy(text);
        if (which == Case::Upper) {
            copy.toUpper();
        } else {
            copy.toLower();
        }
        // The length is read after mapping because it can change: upper-casing "ß" gives "SS".
        return std::u16string(reinterpret_cast<const char16_t*>(copy.getBuffer()),
                              static_cast<std::size_t>(copy.length()));
    });
}

const icu::Transliterator& TransliteratorFor(WidthMapping mapping) {
    static const auto transliterators = [] {
        std::array<std::unique_ptr<icu::Transliterator>, 4> all;
        // The ids stand in the order of the WidthMapping enumerators, whose values index the
        // array; reordering one means reordering the other.
        const char* ids[] = {"Halfwidth-Fullwidth", "Fullwidth-Halfwidth", "Katakana-Hiragana",
                             "Hiragana-Katakana"};
        for (std::size_t i = 0; i < all.size(); ++i) {
            UErrorCode status = U_ZERO_ERROR;
            all[i].reset(icu::Transliterator::createInstance(ids[i], UTRANS_FORWARD, status));
            if (U_FAILURE(status)) {
                // Throwing leaves the static uninitialised, so the next call tries to create all
                // four again.
                throw std::runtime_error(std::string("ICU has no transliterator ") + ids[i]);
            }
        }
        return all;
    }();
    return *transliterators[static_cast<std::size_t>(mapping)];
}

}  // namespace

std::string UpperText(std::string_view s, Scheme scheme) {
    return MapCase(s, scheme, Case::Upper);
}

std::string LowerText(std::string_view s, Scheme scheme) {
    return MapCase(s, scheme, Case::Lower);
}

std::string MapWidth(std::string_view s, WidthMapping mapping, Scheme scheme) {
    const icu::Transliterator& transliterator = TransliteratorFor(mapping);
    return MapDecodableRuns(s, scheme, [&transliterator](std::u16string_view u) {
        // Unlike the aliasing constructor in MapCase, this one copies u, so the text can be
        // transliterated in place.
        icu::UnicodeString text(reinterpret_cast<const UChar*>(u.data()),
                                static_cast<int32_t>(u.size()));
        transliterator.transliterate(text);
        return std::u16string(reinterpret_cast<const char16_t*>(text.getBuffer()),
                              static_cast<std::size_t>(text.length()));
    });
}

}  // namespace velmor::engine
