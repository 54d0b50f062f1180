// The window tests run offscreen, with the locale, time zone and every per-user folder fixed to
// a private temporary place, so that no test reads or writes the settings of the person who
// runs it.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

#include "support/PrivateHome.h"

int main(int argc, char** argv) {
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    std::setlocale(LC_ALL, "");
    if (getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const std::string home = velmor::testing::UsePrivateHome("/tmp/velmor-apptest-XXXXXX");
    if (home.empty()) {
        return 2;
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::system(("rm -rf '" + home + "'").c_str());
    return result;
}
