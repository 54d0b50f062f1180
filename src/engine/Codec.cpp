/*
 * Converts text between the scheme's bytes, UTF-16 and UTF-8 through ICU. ToUtf16 and FromUtf16
 * are strict and return nullopt for input they cannot map, and the other two build on them:
 * FromUtf8 throws instead, while ToDisplayUtf8 substitutes and carries on. The CP932 converter is
 * kept per thread because an ICU converter holds state and must not be shared between threads at
 * once.
 */
#include "engine/Codec.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <memory>
#include <stdexcept>

namespace velmor::engine {

namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

// One CP932 converter per thread, set to stop at the first byte or character it cannot map.
UConverter* Cp932Converter() {
    thread_local std::unique_ptr<UConverter, ConverterCloser> converter = [] {
        // Runs once per thread. If it throws, the variable counts as uninitialised and the next
        // call tries again.
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UConverter, ConverterCloser> c(ucnv_open("windows-31j", &status));
        if (U_FAILURE(status)) {
            throw std::runtime_error("ICU has no windows-31j converter");
        }
        // ICU's default is to substitute what it cannot map. Stopping turns that into an error
        // status, which the callers report as nullopt.
        ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                              &status);
        return c;
    }();
    // Clears what a conversion that stopped midway may have left behind. The thread keeps
    // ownership, so callers must not close the pointer.
    ucnv_reset(converter.get());
    return converter.get();
}

}  // namespace

std::optional<std::u16string> ToUtf16(std::string_view s, Scheme scheme) {
    // One unit per byte is enough: a 4-byte UTF-8 character needs two units, a CP932 character of
    // one or two bytes needs one.
    std::u16string out(s.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    if (scheme == Scheme::Utf8) {
        u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                      &length, s.data(), static_cast<int32_t>(s.size()), &status);
    } else {
        length = ucnv_toUChars(Cp932Converter(), reinterpret_cast<UChar*>(out.data()),
                               static_cast<int32_t>(out.size()), s.data(),
                               static_cast<int32_t>(s.size()), &status);
    }
    // Filling the buffer exactly leaves no room for a terminator, which ICU reports as a warning,
    // and U_FAILURE does not count warnings.
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::optional<std::string> FromUtf16(std::u16string_view u, Scheme scheme) {
    // Every UTF-16 unit becomes at most 3 bytes in either scheme.
    std::string out(u.size() * 3, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    if (scheme == Scheme::Utf8) {
        u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length,
                    reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()),
                    &status);
    } else {
        length = ucnv_fromUChars(Cp932Converter(), out.data(), static_cast<int32_t>(out.size()),
                                 reinterpret_cast<const UChar*>(u.data()),
                                 static_cast<int32_t>(u.size()), &status);
    }
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string FromUtf8(std::string_view utf8, Scheme scheme) {
    if (scheme == Scheme::Utf8) {
        // Returned without a check, so malformed UTF-8 passes through here.
        return std::string(utf8);
    }
    auto u = ToUtf16(utf8, Scheme::Utf8);
    auto s = u ? FromUtf16(*u, scheme) : std::nullopt;
    if (!s) {
        throw std::invalid_argument("text not representable in the scheme: " + std::string(utf8));
    }
    return *s;
}

std::string ToDisplayUtf8(std::string_view s, Scheme scheme) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        // Going character by character confines the damage: one bad character becomes a
        // replacement character and the rest stays readable.
        const auto len = static_cast<std::size_t>(CharLength(s, i, scheme));
        if (scheme == Scheme::Utf8) {
            // A length of one is valid just for ASCII; a lone byte of 0x80 or more is no UTF-8
            // character.
            const bool valid = len > 1 || static_cast<unsigned char>(s[i]) < 0x80;
            out += valid ? s.substr(i, len) : std::string_view("\xEF\xBF\xBD");
            i += len;
            continue;
        }
        auto u = ToUtf16(s.substr(i, len), scheme);
        auto text = u ? FromUtf16(*u, Scheme::Utf8) : std::nullopt;
        out += text ? *text : std::string("\xEF\xBF\xBD");
        i += len;
    }
    return out;
}

}  // namespace velmor::engine
