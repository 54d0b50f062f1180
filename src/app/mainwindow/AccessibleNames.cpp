#include "app/mainwindow/AccessibleNames.h"

#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QWidget>

namespace velmor::app {

namespace {

QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

// Screen readers use a hint only as a description, read after the name. Qt takes the title of
// the enclosing group as the name of most controls, but not of lists and trees; and the text box
// of a combo box, where the focus goes, is found apart from the combo box's name.
QString FallbackName(const QWidget& control) {
    if (!control.toolTip().isEmpty()) {
        return control.toolTip();
    }
    QWidget* parent = control.parentWidget();
    if (const auto* group = qobject_cast<const QGroupBox*>(parent)) {
        return group->title().trimmed();
    }
    if (auto* combo = qobject_cast<QComboBox*>(parent);
        combo != nullptr && combo->lineEdit() == &control) {
        return AccessibleName(combo);
    }
    return {};
}

}  // namespace

void NameUnnamedControls(QWidget& root) {
    for (QWidget* control : root.findChildren<QWidget*>()) {
        if (!control->accessibleName().isEmpty()) {
            continue;
        }
        const QString name = FallbackName(*control);
        if (name.isEmpty()) {
            continue;
        }
        if (AccessibleName(control).isEmpty()) {
            control->setAccessibleName(name);
        }
    }
}

}  // namespace velmor::app
