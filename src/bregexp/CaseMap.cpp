/*
 * Changes the case of UTF-8 text one character at a time and appends the result to an Output.
 * ASCII letters are mapped by arithmetic, other valid characters go through ICU with a small stack
 * buffer, and bytes that do not decode are copied as they are. No path reports an error: a
 * character that cannot be mapped is appended unchanged.
 */
#include "bregexp/CaseMap.h"

#include <unicode/casemap.h>
#include <unicode/stringoptions.h>
#include <unicode/utypes.h>

#include "bregexp/Utf8.h"

namespace velmor::bregexp {

namespace {

// Longest full case mapping of one character is three characters of up to four bytes.
constexpr int kMappedCapacity = 32;

void AppendMappedCharacter(Output& out, std::string_view character, CaseChange change) {
    char mapped[kMappedCapacity];
    UErrorCode status = U_ZERO_ERROR;
    const auto length = static_cast<int32_t>(character.size());
    int32_t written = 0;
    switch (change) {
        case CaseChange::Upper:
            written = icu::CaseMap::utf8ToUpper("", 0, character.data(), length, mapped,
                                                kMappedCapacity, nullptr, status);
            break;
        case CaseChange::Lower:
            written = icu::CaseMap::utf8ToLower("", 0, character.data(), length, mapped,
                                                kMappedCapacity, nullptr, status);
            break;
        case CaseChange::Title:
            // The whole one-character string is one title segment, so no break iterator is
            // needed and the character gets its titlecase form, not its uppercase one.
            written = icu::CaseMap::utf8ToTitle(
                "", U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_LOWERCASE, nullptr, character.data(),
                length, mapped, kMappedCapacity, nullptr, status);
            break;
    }
    // ICU reports a mapping that does not fit as a failure and returns the length it needed, so
    // the buffer must not be read by that length.
    if (U_FAILURE(status) || written > kMappedCapacity) {
        out.Append(character);
        return;
    }
    out.Append(std::string_view(mapped, static_cast<std::size_t>(written)));
}

}  // namespace

void AppendCaseChanged(Output& out, std::string_view text, CaseChange change) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        // ASCII letters map one to one and their title form equals their upper form, so Title
        // shares the Upper branch: 'a' (0x61) less 0x20 is 'A' (0x41).
        if (c < 0x80) {
            char ascii = static_cast<char>(c);
            if (change == CaseChange::Lower) {
                if (c >= 'A' && c <= 'Z') {
                    ascii = static_cast<char>(c + ('a' - 'A'));
                }
            } else if (c >= 'a' && c <= 'z') {
                ascii = static_cast<char>(c - ('a' - 'A'));
            }
            out.Append(ascii);
            ++at;
            continue;
        }
        const Utf8Char character = DecodeUtf8(text, at);
        if (character.valid) {
            AppendMappedCharacter(out, text.substr(at, character.length), change);
        } else {
            // One byte is copied here but the step below advances by character.length, so the two
            // agree only when a failed decode has length 1.
            out.Append(text[at]);
        }
        at += character.length;
    }
}

}  // namespace velmor::bregexp
