#include "app/UserDialogs.h"

#include <QMessageBox>

#include "app/QtText.h"

namespace velmor::app {

void UserDialogs::ShowMessage(execute::MessageKind kind, std::string_view text) {
    Show(ToQString(text),
         kind == execute::MessageKind::Error ? MessageIcon::Warning : MessageIcon::Information);
}

void MessageBoxDialogs::Show(const QString& text, MessageIcon icon, const QString& title) {
    QMessageBox box(parent_);
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("Velmor") : title);
    box.setText(text);
    switch (icon) {
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
    }
    box.exec();
}

bool MessageBoxDialogs::Ask(const QString& text, const QString& title, bool okCancel) {
    const auto yes = okCancel ? QMessageBox::Ok : QMessageBox::Yes;
    const auto no = okCancel ? QMessageBox::Cancel : QMessageBox::No;
    return QMessageBox::question(parent_, title, text, yes | no, no) == yes;
}

}  // namespace velmor::app
