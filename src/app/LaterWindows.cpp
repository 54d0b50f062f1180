/*
 * Gives four otherwise empty dialogs their object name, caption and modality through one helper
 * that each constructor calls.
 */
#include "app/LaterWindows.h"

#include "app/QtText.h"

namespace velmor::app {

namespace {

void Name(QDialog& dialog, const char* objectName, const char* caption) {
    dialog.setObjectName(QString::fromLatin1(objectName));
    dialog.setWindowTitle(Tr(caption));
    // Modality takes effect when the dialog is shown, so creating one early blocks no other
    // window.
    dialog.setModal(true);
}

}  // namespace

CustForm::CustForm(QWidget* parent) : QDialog(parent) {
    Name(*this, "TCustForm", "Customize");
}

VerForm::VerForm(QWidget* parent) : QDialog(parent) {
    Name(*this, "TVerForm", "Version");
}

GenericForm::GenericForm(QWidget* parent) : QDialog(parent) {
    Name(*this, "TGenericForm", "Continuity Rename MODE");
}

LRenameForm::LRenameForm(QWidget* parent) : QDialog(parent) {
    Name(*this, "TLRenameForm", "リストリネーム フォーム");
}

}  // namespace velmor::app
