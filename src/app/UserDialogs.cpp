#include "app/UserDialogs.h"

#include <QMessageBox>

#include "app/QtText.h"

namespace velmor::app {

namespace {

// Japanese has no spaces, and a label may break it between any two of its characters, in the
// middle of a word ("エラーが出" / "る"). An invisible word joiner between any two characters
// other than spaces keeps each line whole: the box grows to its longest line, and only a line
// too long for the screen still wraps (anywhere). Nothing goes inside a character made of
// several code units or marks.
QString KeepLinesWhole(const QString& text) {
    constexpr QChar kWordJoiner(0x2060);
    const auto joins = [](QChar c) { return !c.isSpace() && c.category() != QChar::Other_Format; };
    QString joined;
    joined.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (i > 0 && joins(c) && joins(text.at(i - 1)) && !c.isLowSurrogate() && !c.isMark()) {
            joined += kWordJoiner;
        }
        joined += c;
    }
    return joined;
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
    box.setText(KeepLinesWhole(text));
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
    box.setText(KeepLinesWhole(text));
    box.setDefaultButton(no);
    return box.exec() == yes;
}

}  // namespace velmor::app
