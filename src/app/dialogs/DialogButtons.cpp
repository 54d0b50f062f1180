/*
 * Makes the OK and Cancel buttons of a dialog and ties their clicks to its accept and reject.
 */
#include "app/dialogs/DialogButtons.h"

#include <QDialog>
#include <QPushButton>

namespace velmor::app {

OkCancelButtons NewOkCancelButtons(QDialog& dialog) {
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("BitBtn_OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("BitBtn_Cancel"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Neither button has a parent yet; placing them in the dialog's layout gives them one.
    return {ok, cancel};
}

}  // namespace velmor::app
