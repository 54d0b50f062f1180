#include "bregexp/Utf8.h"

namespace velmor::bregexp {

namespace {

constexpr char32_t kEscapedByteBase = 0xDC00;

bool IsTrail(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

Utf8Char DecodeUtf8(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    // The lead byte is read before the size is tested, so `at` must be less than text.size().
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    const Utf8Char invalid{kEscapedByteBase + lead, 1, false};
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return invalid;
    }
    if (text.size() - at < length) {
        return invalid;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsTrail(byte(i))) {
            return invalid;
        }
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    // E0 80 80 passes the trail test but gives 0, below the minimum 0x800 for three bytes, so it
    // is refused as overlong.
    if (codePoint < minimum || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return invalid;
    }
    return {codePoint, length, true};
}

std::string_view EncodeUtf8(char32_t codePoint, char (&buffer)[4]) {
    const auto byte = [](char32_t value) { return static_cast<char>(value); };
    if (codePoint < 0x80) {
        buffer[0] = byte(codePoint);
        return {buffer, 1};
    }
    // This must come before the three-byte branch, which would write U+DC80 as ED B2 80 instead of
    // the byte 0x80.
    if (codePoint >= kEscapedByteBase + 0x80 && codePoint <= kEscapedByteBase + 0xFF) {
        buffer[0] = byte(codePoint - kEscapedByteBase);
        return {buffer, 1};
    }
    if (codePoint < 0x800) {
        buffer[0] = byte(0xC0 | (codePoint >> 6));
        buffer[1] = byte(0x80 | (codePoint & 0x3F));
        return {buffer, 2};
    }
    if (codePoint < 0x10000) {
        buffer[0] = byte(0xE0 | (codePoint >> 12));
        buffer[1] = byte(0x80 | ((codePoint >> 6) & 0x3F));
        buffer[2] = byte(0x80 | (codePoint & 0x3F));
        return {buffer, 3};
    }
    buffer[0] = byte(0xF0 | (codePoint >> 18));
    buffer[1] = byte(0x80 | ((codePoint >> 12) & 0x3F));
    buffer[2] = byte(0x80 | ((codePoint >> 6) & 0x3F));
    buffer[3] = byte(0x80 | (codePoint & 0x3F));
    return {buffer, 4};
}

}  // namespace velmor::bregexp
