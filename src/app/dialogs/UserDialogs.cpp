#include "app/dialogs/UserDialogs.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

#include "app/QtText.h"

namespace velmor::app {

namespace {

// Japanese has no spaces, and a wrapping label breaks it between any two characters, in the
// middle of a word ("エラーが出" / "る"), as soon as a line is wider than the box's preferred
// width. Asking the label to be as wide as its longest line keeps each line whole; only a line
// too wide for the box's limit on this screen still wraps. The text itself stays as given, so
// that screen readers and copies read it unchanged.
void KeepLinesWhole(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr || box.screen() == nullptr) {
        return;
    }
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    // The message box never grows past this width (less its icon and margins) on its screen.
    const int screenWidth = box.screen()->availableGeometry().width();
    const int boxLimit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    constexpr int kIconAndMargins = 160;
    label->setMinimumWidth(std::min(widest + 2, boxLimit - kIconAndMargins));
}

}  // namespace

void UserDialogs::ShowMessage(execute::MessageKind kind, std::string_view text) {
    Show(ToQString(text),
         kind == execute::MessageKind::Error ? MessageIcon::Warning : MessageIcon::Information);
}

void MessageBoxDialogs::Show(const QString& text, MessageIcon icon, const QString& title) {
    QMessageBox box(parent_);
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("Velmor") : title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    KeepLinesWhole(box);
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
    QMessageBox box(QMessageBox::Question, title, {}, yes | no, parent_);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    KeepLinesWhole(box);
    box.setDefaultButton(no);
    return box.exec() == yes;
}

std::optional<std::string> MessageBoxDialogs::ChooseFileToOpen(const QString& title,
                                                               const std::string& folder) {
    const QUrl chosen = QFileDialog::getOpenFileUrl(parent_, title, FileUrl(folder));
    return chosen.isEmpty() ? std::nullopt : LocalPathOf(chosen);
}

std::optional<std::string> MessageBoxDialogs::ChooseFolder(const QString& title,
                                                           const std::string& folder,
                                                           QWidget* owner) {
    const QUrl chosen = QFileDialog::getExistingDirectoryUrl(
        owner, title, FileUrl(folder), QFileDialog::ShowDirsOnly, {QStringLiteral("file")});
    return chosen.isEmpty() ? std::nullopt : LocalPathOf(chosen);
}

}  // namespace velmor::app
