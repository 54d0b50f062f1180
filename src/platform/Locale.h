#pragma once

#include <string>
#include <string_view>

namespace velmor::platform {

/// The codeset of the process's locale (nl_langinfo(CODESET)), e.g. "UTF-8".
std::string SystemCodeset();

/// The locale's date and time separators, as the date patterns' "/" and ":" print them.
struct DateSeparators {
    std::string date = "/";
    std::string time = ":";
};

/// Separators read from the locale's date and time formats; "/" and ":" where the format uses
/// no ASCII punctuation between its fields (as the Japanese one does).
DateSeparators LocaleDateSeparators();

/// The first ASCII punctuation character that stands between the fields of a strftime format
/// ("%d.%m.%Y" gives "."), skipping the conversions themselves, "%%" and multibyte characters
/// of the locale's codeset; fallback when there is none.
std::string FormatSeparator(std::string_view strftimeFormat, std::string_view fallback);

/// "ja" when the locale of messages (LC_MESSAGES, as set by setlocale) is Japanese, else "":
/// the language in which texts taken from the system are shown.
std::string MessagesLanguage();

enum class NameForm { Abbreviated, Full };

/// The locale's name of month (1-12) in its codeset; "" outside 1-12. Valid until the next
/// setlocale.
std::string_view LocaleMonthName(int month, NameForm form);

/// The locale's name of the day of the week (0 = Sunday) in its codeset; "" outside 0-6. Valid
/// until the next setlocale.
std::string_view LocaleDayName(int dayOfWeek, NameForm form);

/// The locale's text for a time before noon (pm false) or from noon on; may be "". Valid until
/// the next setlocale.
std::string_view LocaleAmPm(bool pm);

}  // namespace velmor::platform
