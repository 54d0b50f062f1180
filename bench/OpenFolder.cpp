// velmor_open_folder FOLDER ROWS: the Velmor window, offscreen, opened on FOLDER as the program
// opens it; it exits with status 0 once the list holds ROWS rows and has been painted, and with
// status 1 when that has not happened within a minute. The memory benchmark runs it as a child
// process to read the window's peak resident set.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <clocale>
#include <cstdlib>
#include <string>

#include "app/mainwindow/MainWindow.h"
#include "app/mainwindow/StartUp.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    std::setlocale(LC_ALL, "");
    QApplication application(argc, argv);
    velmor::app::NameApplication();
    const std::size_t rows = std::strtoull(argv[2], nullptr, 10);
    velmor::app::MainWindow window({{argv[1]}, nullptr});
    window.show();
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (window.Started() && window.Rows().size() == rows) {
            // One more turn of the event loop paints the rows that arrived last.
            QTimer::singleShot(0, [] { QApplication::exit(0); });
            poll.stop();
        } else if (clock.elapsed() > 60000) {
            QApplication::exit(1);
        }
    });
    poll.start(10);
    return QApplication::exec();
}
