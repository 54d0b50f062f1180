/*
 * Builds a parentless label that the caller must place in a layout; plain-text format keeps
 * markup-like characters in a path literal.
 */
#include "app/dialogs/PathLabel.h"

#include <QLabel>

namespace velmor::app {

QLabel* NewPathLabel() {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("Label_Path"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace velmor::app
