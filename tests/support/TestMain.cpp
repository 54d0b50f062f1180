// Every test binary runs with a fixed locale and time zone, whoever starts it (ctest, a
// developer, a debugger), so dates and case mapping are repeatable.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
