#pragma once

#include <QDialog>

// The secondary windows whose contents are still to come. Each is created once with the main
// window, carries its name and caption, and stays hidden until the command that uses it shows
// it.

namespace velmor::app {

/// The settings dialog (TCustForm, "Customize").
class SettingsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SettingsDialog(QWidget* parent = nullptr);
};

}  // namespace velmor::app
