/*
 * Builds a key under which names differing only in letter case become equal. AppendCaseKey copies
 * ASCII runs and lowers them in place; any other character is decoded to a code point, folded and
 * written by AppendUtf8, or passed byte by byte to AppendStrayByte when it cannot be decoded.
 * Everything is appended, so what key already held stays in front.
 */
#include "execute/CaseKey.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "engine/Codec.h"

namespace velmor::execute {

namespace {

void AppendUtf8(UChar32 c, std::string& out) {
    char bytes[4];
    std::size_t length = 0;
    // U8_APPEND sets error when c has no UTF-8 form, and then nothing is appended.
    UBool error = false;
    U8_APPEND(bytes, length, 4, c, error);
    if (!error) {
        out.append(bytes, length);
    }
}

// A byte that is no character of the scheme, as a lone surrogate's bytes: UTF-8 never holds one.
void AppendStrayByte(unsigned char byte, std::string& out) {
    // The top two bits of byte go into the second output byte and the low six into the third, so
    // different bytes stay different: FC becomes ED B3 BC.
    out += static_cast<char>(0xED);
    out += static_cast<char>(0xB0 | (byte >> 6));
    out += static_cast<char>(0x80 | (byte & 0x3F));
}

}  // namespace

void AppendCaseKey(std::string_view name, engine::Scheme scheme, std::string& key) {
    for (std::size_t i = 0; i < name.size();) {
        // Most names are ASCII: copy a run at once, then lower its letters in place.
        std::size_t end = i;
        // i is on a character start, so a CP932 trail byte in the ASCII range is never taken for a
        // letter: its lead stops the run, and CharLength then consumes both.
        while (end < name.size() && static_cast<unsigned char>(name[end]) < 0x80) {
            ++end;
        }
        if (end > i) {
            const std::size_t at = key.size();
            key.append(name, i, end - i);
            for (std::size_t k = at; k < key.size(); ++k) {
                if (key[k] >= 'A' && key[k] <= 'Z') {
                    key[k] = static_cast<char>(key[k] + ('a' - 'A'));
                }
            }
            i = end;
            continue;
        }
        const auto length = static_cast<std::size_t>(engine::CharLength(name, i, scheme));
        const std::string_view character = name.substr(i, length);
        i += length;
        // Stays negative for a byte that forms no character or a failed conversion, which selects
        // the stray-byte path below.
        UChar32 c = -1;
        if (scheme == engine::Scheme::Utf8) {
            if (length > 1) {
                std::int32_t at = 0;
                U8_NEXT(character.data(), at, static_cast<std::int32_t>(length), c);
            }
        } else if (const auto utf16 = engine::ToUtf16(character, scheme)) {
            std::int32_t at = 0;
            U16_NEXT(utf16->data(), at, static_cast<std::int32_t>(utf16->size()), c);
        }
        if (c < 0) {
            for (const char b : character) {
                AppendStrayByte(static_cast<unsigned char>(b), key);
            }
            continue;
        }
        // For example C3 89 (É) is folded to U+00E9 and written as C3 A9, the same as for é.
        AppendUtf8(u_foldCase(c, U_FOLD_CASE_DEFAULT), key);
    }
}

}  // namespace velmor::execute
