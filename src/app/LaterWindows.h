#pragma once

#include <QDialog>

// The secondary windows whose contents are still to come. Each is created once with the main
// window, carries its name and caption, and stays hidden until the command that uses it shows
// it.

namespace velmor::app {

/// The settings dialog (TCustForm, "Customize").
class CustForm : public QDialog {
    Q_OBJECT
  public:
    explicit CustForm(QWidget* parent = nullptr);
};

/// The About window (TVerForm, "Version").
class VerForm : public QDialog {
    Q_OBJECT
  public:
    explicit VerForm(QWidget* parent = nullptr);
};

/// The one-by-one rename dialog (TGenericForm, "Continuity Rename MODE").
class GenericForm : public QDialog {
    Q_OBJECT
  public:
    explicit GenericForm(QWidget* parent = nullptr);
};

/// The list-rename dialog (TLRenameForm, "リストリネーム フォーム").
class LRenameForm : public QDialog {
    Q_OBJECT
  public:
    explicit LRenameForm(QWidget* parent = nullptr);
};

}  // namespace velmor::app
