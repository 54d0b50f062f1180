// velmor: the window. The first argument is a folder, a file or a symbolic link to open, or
// "/d" to start from the default settings.
#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QTranslator>
#include <algorithm>
#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/StartUp.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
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
    velmor::app::MainWindow window({arguments, nullptr});
    window.show();
    return QApplication::exec();
}
