#include "app/AccessibleNames.h"

#include <QAccessible>
#include <QGroupBox>
#include <QWidget>

namespace velmor::app {

namespace {

// Screen readers use a hint only as a description, read after the name. Qt takes the title of
// the enclosing group as the name of most controls, but not of lists and trees.
QString FallbackName(const QWidget& control) {
    if (!control.toolTip().isEmpty()) {
        return control.toolTip();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control.parentWidget())) {
        return group->title().trimmed();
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
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        if (accessible != nullptr && accessible->text(QAccessible::Name).isEmpty()) {
            control->setAccessibleName(name);
        }
    }
}

}  // namespace velmor::app
