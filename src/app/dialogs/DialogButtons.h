#pragma once

class QDialog;
class QPushButton;

// The OK and Cancel buttons that close the program's modal windows.

namespace velmor::app {

struct OkCancelButtons {
    QPushButton* ok;      ///< "OK" (BitBtn_OK), the default button: accepts the window
    QPushButton* cancel;  ///< "Cancel" (BitBtn_Cancel): rejects it
};

/// The two buttons of dialog, for its layout to place.
OkCancelButtons NewOkCancelButtons(QDialog& dialog);

}  // namespace velmor::app
