// velmor: the window. The first argument is a folder, a file or a symbolic link to open, or
// "/d" to start from the default settings.
#include <QApplication>
#include <clocale>

#include "app/ActForm.h"
#include "app/StartUp.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    QApplication application(argc, argv);
    velmor::app::NameApplication();
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    velmor::app::ActForm form({arguments, nullptr});
    form.show();
    return QApplication::exec();
}
