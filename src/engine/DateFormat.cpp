// Date patterns, in the FormatDateTime dialect users of the rename rules know. Letters are
// case-insensitive; a run of one letter is one code.
//
//   y, yy          year, last two digits          yyy, yyyy   year, four digits
//   m, mm          month, without / with leading zero; minutes instead when the previous
//                  letter of the pattern was an hour code ("hh:mm", "h.m", "h時m分")
//   mmm, mmmm      the locale's abbreviated / full month name (more m: full name)
//   d, dd          day, without / with leading zero
//   ddd, dddd      the locale's abbreviated / full day name (more d: full name)
//   h, hh          hour, 24-hour clock, or 12-hour when an am/pm marker follows before the
//                  next hour code
//   n, nn          minutes                         s, ss       seconds
//   z, zz, zzz     milliseconds in that many digits; always 0 (stamps have two-second steps)
//   (longer runs of h, n, s print two digits, of z three)
//   am/pm, a/p     "am"/"pm" or "a"/"p", written in the case the pattern uses ("AM/pm" gives
//                  "AM" or "pm"); switches the hour before it to the 12-hour clock
//   ampm           the locale's text for before or after noon; also switches to 12 hours
//   /              the date separator             :           the time separator
//   '...', "..."   the text inside, without the quotes; an unclosed quote runs to the end
//
// Any other character, and a run of any other letter, is copied. Characters are stepped over
// whole, so a trail byte that equals a code letter (CP932) is never read as a code.

#include "engine/DateFormat.h"

#include "engine/NameParts.h"

#include <charconv>

namespace velmor::engine {

namespace {

bool IsLetter(char c) {
    return AsciiUpper(c) >= 'A' && AsciiUpper(c) <= 'Z';
}

bool StartsWithNoCase(std::string_view s, std::size_t i, std::string_view word) {
    if (s.size() - i < word.size()) {
        return false;
    }
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (AsciiUpper(s[i + k]) != AsciiUpper(word[k])) {
            return false;
        }
    }
    return true;
}

// Length of the am/pm marker at i, 0 when there is none.
std::size_t AmPmLength(std::string_view pattern, std::size_t i) {
    if (StartsWithNoCase(pattern, i, "am/pm")) {
        return 5;
    }
    if (StartsWithNoCase(pattern, i, "a/p")) {
        return 3;
    }
    if (StartsWithNoCase(pattern, i, "ampm")) {
        return 4;
    }
    return 0;
}

// Index just past the quoted text whose opening quote is at i.
std::size_t SkipQuoted(std::string_view pattern, std::size_t i, Scheme scheme) {
    const char quote = pattern[i];
    ++i;
    while (i < pattern.size() && pattern[i] != quote) {
        i += static_cast<std::size_t>(CharLength(pattern, i, scheme));
    }
    return i < pattern.size() ? i + 1 : i;
}

bool UsesTwelveHourClock(std::string_view pattern, std::size_t i, Scheme scheme) {
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            i = SkipQuoted(pattern, i, scheme);
            continue;
        }
        const char code = AsciiUpper(c);
        if (code == 'H') {
            return false;
        }
        if (code == 'A' && AmPmLength(pattern, i) > 0) {
            return true;
        }
        i += static_cast<std::size_t>(CharLength(pattern, i, scheme));
    }
    return false;
}

void AppendNumber(std::string& out, int value, std::size_t digits) {
    char buffer[16];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    const char* start = buffer;
    if (value < 0) {
        out += '-';
        ++start;
    }
    const auto length = static_cast<std::size_t>(end - start);
    if (length < digits) {
        out.append(digits - length, '0');
    }
    out.append(start, length);
}

}  // namespace

std::string FormatDateTime(std::string_view pattern, const LocalDateTime& time,
                           const platform::DateSeparators& separators, Scheme scheme) {
    std::string out;
    out.reserve(pattern.size() + 16);
    char lastLetter = 0;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        const auto charLength = static_cast<std::size_t>(CharLength(pattern, i, scheme));
        if (charLength > 1) {
            out.append(pattern, i, charLength);
            i += charLength;
            continue;
        }
        if (c == '\'' || c == '"') {
            const std::size_t end = SkipQuoted(pattern, i, scheme);
            const bool closed = end > i + 1 && pattern[end - 1] == c;
            out.append(pattern, i + 1, end - i - 1 - (closed ? 1 : 0));
            i = end;
            continue;
        }
        if (c == '/' || c == ':') {
            out += c == '/' ? separators.date : separators.time;
            ++i;
            continue;
        }
        if (!IsLetter(c)) {
            out += c;
            ++i;
            continue;
        }

        const char code = AsciiUpper(c);
        const bool afterHour = lastLetter == 'H';
        lastLetter = code;
        if (code == 'A') {
            const bool pm = time.hour >= 12;
            const std::size_t marker = AmPmLength(pattern, i);
            if (marker == 5) {
                out.append(pattern, pm ? i + 3 : i, 2);
            } else if (marker == 3) {
                out += pattern[pm ? i + 2 : i];
            } else if (marker == 4) {
                out += platform::LocaleAmPm(pm);
            } else {
                out += c;
            }
            i += marker > 0 ? marker : 1;
            continue;
        }

        std::size_t count = 1;
        while (i + count < pattern.size() && AsciiUpper(pattern[i + count]) == code) {
            ++count;
        }
        switch (code) {
            case 'Y':
                if (count <= 2) {
                    AppendNumber(out, (time.year % 100 + 100) % 100, 2);
                } else {
                    AppendNumber(out, time.year, 4);
                }
                break;
            case 'M':
                if (count <= 2 && afterHour) {
                    AppendNumber(out, time.minute, count);
                    lastLetter = 'N';
                } else if (count <= 2) {
                    AppendNumber(out, time.month, count);
                } else {
                    out += platform::LocaleMonthName(
                        time.month,
                        count == 3 ? platform::NameForm::Abbreviated : platform::NameForm::Full);
                }
                break;
            case 'D':
                if (count <= 2) {
                    AppendNumber(out, time.day, count);
                } else {
                    out += platform::LocaleDayName(
                        time.dayOfWeek,
                        count == 3 ? platform::NameForm::Abbreviated : platform::NameForm::Full);
                }
                break;
            case 'H': {
                int hour = time.hour;
                if (UsesTwelveHourClock(pattern, i + count, scheme)) {
                    hour = hour % 12 == 0 ? 12 : hour % 12;
                }
                AppendNumber(out, hour, count < 2 ? count : 2);
                break;
            }
            case 'N':
                AppendNumber(out, time.minute, count < 2 ? count : 2);
                break;
            case 'S':
                AppendNumber(out, time.second, count < 2 ? count : 2);
                break;
            case 'Z':
                AppendNumber(out, 0, count < 3 ? count : 3);
                break;
            default:
                out.append(pattern, i, count);
                break;
        }
        i += count;
    }
    return out;
}

}  // namespace velmor::engine
