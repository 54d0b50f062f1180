#pragma once

#include <string>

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

}  // namespace velmor::platform
