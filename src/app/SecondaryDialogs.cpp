/*
 * Gives an otherwise empty settings dialog its object name, caption and modality, all through one
 * helper, and adds no child widgets.
 */
#include "app/SecondaryDialogs.h"

#include "app/QtText.h"

namespace velmor::app {

namespace {

void Name(QDialog& dialog, const char* objectName, const char* caption) {
    dialog.setObjectName(QString::fromLatin1(objectName));
    dialog.setWindowTitle(FixedText(caption));
    dialog.setModal(true);
}

}  // namespace

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent) {
    Name(*this, "TCustForm", "Customize");
}

}  // namespace velmor::app
