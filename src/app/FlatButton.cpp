/*
 * Builds the button without a parent, so the caller must put it in a layout or widget that takes
 * ownership of it.
 */
#include "app/FlatButton.h"

#include <QToolButton>

#include "app/QtText.h"

namespace velmor::app {

QToolButton* FlatButton(const char* name, const QString& caption, const char* hint) {
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setAutoRaise(true);
    if (hint != nullptr) {
        button->setToolTip(FixedText(hint));
    }
    return button;
}

}  // namespace velmor::app
