// velmor: the window. The first argument is a folder, a file or a symbolic link to open, or
// "/d" (--defaults) to start from the default settings; --help and --version only print.
#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QTranslator>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/mainwindow/MainWindow.h"
#include "app/mainwindow/StartUp.h"
#include "app/mainwindow/StopSignalWatch.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Before Qt, which would need a display for them.
    if (const auto information = velmor::app::CommandLineInformation(
            std::vector<std::string>(argv + std::min(argc, 1), argv + argc))) {
        return std::fputs(information->c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    }
    QApplication application(argc, argv);
    velmor::app::NameApplication();
    // Ties the windows to the installed desktop entry and its icon (Wayland asks the entry).
    QGuiApplication::setDesktopFileName(QStringLiteral("velmor"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("velmor")));
    const std::unique_ptr<QTranslator> qtTexts = velmor::app::QtTranslations(QLocale());
    if (qtTexts) {
        QApplication::installTranslator(qtTexts.get());
    }
    // Taken from argv itself, which QApplication has just cleared of its own options: a path is
    // bytes and need not be valid text, which QApplication::arguments() would spoil.
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    // Made first, so that a stop signal during the window's creation waits for the event loop.
    velmor::app::StopSignalWatch stopSignals;
    velmor::app::MainWindow window({arguments, nullptr});
    QObject::connect(&stopSignals, &velmor::app::StopSignalWatch::Received, &window,
                     &velmor::app::MainWindow::StopOnSignal);
    window.show();
    const int code = QApplication::exec();
    // After a stop signal the window is still open: it closes as File > 終了 closes it, which
    // writes the settings. Closed already, it does nothing again.
    window.close();
    return code;
}
