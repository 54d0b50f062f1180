#pragma once

namespace velmor {

/// A wall-clock time in the local time zone, as shown to the user.
struct LocalDateTime {
    int year = 1980;
    int month = 1;  ///< 1-12
    int day = 1;    ///< 1-31
    int hour = 0;   ///< 0-23
    int minute = 0;
    int second = 0;
    int dayOfWeek = 0;  ///< 0 = Sunday

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

}  // namespace velmor
