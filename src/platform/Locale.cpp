/*
 * Answers questions about the process's current locale through nl_langinfo and setlocale, so
 * results follow whatever the latest setlocale call installed. The separators have no langinfo
 * item used here; they are dug out of the D_FMT and T_FMT patterns by a small scanner of strftime
 * syntax. Nothing is cached. Functions returning std::string copy their result, while the name
 * lookups hand out views of the C library's own storage.
 */
#include "platform/Locale.h"

#include <langinfo.h>

#include <clocale>
#include <cwchar>

namespace velmor::platform {

namespace {

bool IsAsciiPunctuation(unsigned char c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

// After a '%': the flags, width and E/O modifier glibc accepts, then the conversion letter.
std::size_t SkipConversion(std::string_view format, std::size_t i) {
    while (i < format.size() && (format[i] == '_' || format[i] == '-' || format[i] == '0' ||
                                 format[i] == '^' || format[i] == '#')) {
        ++i;
    }
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        ++i;
    }
    if (i < format.size() && (format[i] == 'E' || format[i] == 'O')) {
        ++i;
    }
    // Steps over the conversion letter as well, so the second '%' of "%%" is not taken for
    // punctuation. A format that ends inside a conversion gives its size, which ends the caller's
    // loop.
    return i < format.size() ? i + 1 : i;
}

}  // namespace

std::string SystemCodeset() {
    return nl_langinfo(CODESET);
}

std::string MessagesLanguage() {
    // A null second argument only queries the locale and changes nothing.
    const char* name = std::setlocale(LC_MESSAGES, nullptr);
    const std::string_view locale = name != nullptr ? name : "";
    // The character after "ja" is checked so that "ja_JP.UTF-8" matches but a longer language code
    // such as "jav" does not; testing the size first keeps locale[2] in range.
    if (locale.starts_with("ja") && (locale.size() == 2 || locale[2] == '_' || locale[2] == '.')) {
        return "ja";
    }
    return "";
}

std::string FormatSeparator(std::string_view strftimeFormat, std::string_view fallback) {
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < strftimeFormat.size()) {
        const auto c = static_cast<unsigned char>(strftimeFormat[i]);
        if (c == '%') {
            i = SkipConversion(strftimeFormat, i + 1);
            continue;
        }
        if (c >= 0x80) {
            // A trail byte of a Shift-JIS character may look like ASCII punctuation.
            const std::size_t len =
                std::mbrlen(strftimeFormat.data() + i, strftimeFormat.size() - i, &state);
            if (len == 0 || len == static_cast<std::size_t>(-1) ||
                len == static_cast<std::size_t>(-2)) {
                // After an error the conversion state is unspecified, so it is reset before
                // scanning resumes one byte further on.
                state = {};
                ++i;
            } else {
                i += len;
            }
            continue;
        }
        if (IsAsciiPunctuation(c)) {
            return std::string(1, static_cast<char>(c));
        }
        ++i;
    }
    return std::string(fallback);
}

DateSeparators LocaleDateSeparators() {
    // Braces evaluate left to right, so the date pattern is already reduced to an owned string
    // when the second nl_langinfo call, which may overwrite the first result, is made.
    return {FormatSeparator(nl_langinfo(D_FMT), "/"), FormatSeparator(nl_langinfo(T_FMT), ":")};
}

std::string_view LocaleMonthName(int month, NameForm form) {
    static constexpr nl_item kAbbreviated[] = {ABMON_1, ABMON_2,  ABMON_3,  ABMON_4,
                                               ABMON_5, ABMON_6,  ABMON_7,  ABMON_8,
                                               ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    static constexpr nl_item kFull[] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                        MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    if (month < 1 || month > 12) {
        return {};
    }
    return nl_langinfo(form == NameForm::Full ? kFull[month - 1] : kAbbreviated[month - 1]);
}

std::string_view LocaleDayName(int dayOfWeek, NameForm form) {
    static constexpr nl_item kAbbreviated[] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4,
                                               ABDAY_5, ABDAY_6, ABDAY_7};
    // DAY_1 is Sunday, so the zero-based day indexes the table directly, unlike the month, which
    // needs month - 1.
    static constexpr nl_item kFull[] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    if (dayOfWeek < 0 || dayOfWeek > 6) {
        return {};
    }
    return nl_langinfo(form == NameForm::Full ? kFull[dayOfWeek] : kAbbreviated[dayOfWeek]);
}

std::string_view LocaleAmPm(bool pm) {
    return nl_langinfo(pm ? PM_STR : AM_STR);
}

}  // namespace velmor::platform
