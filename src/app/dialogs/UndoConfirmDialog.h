#pragma once

#include <QDialog>

#include "execute/RenameUi.h"

class QLabel;
class QPlainTextEdit;

namespace velmor::app {

/// The undo confirmation (TRetForm, "処理の復元"): the record's folder, its count and one line
/// per entry it would restore. Created once and kept hidden.
class UndoConfirmDialog : public QDialog, public execute::UndoConfirmation {
    Q_OBJECT
  public:
    explicit UndoConfirmDialog(QWidget* parent = nullptr);

    /// Fills the dialog from preview and shows it modally: true for OK; Cancel, Esc and closing
    /// the window give false.
    bool Confirm(const execute::UndoPreview& preview) override;

  private:
    /// Shows the folder, the count and the lines of the change the undo reverses.
    void Fill(const execute::UndoPreview& preview);

    QLabel* pathLabel_;
    QLabel* countLabel_;
    QPlainTextEdit* memo_;
};

}  // namespace velmor::app
