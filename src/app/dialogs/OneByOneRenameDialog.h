#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace velmor::app {

/// The one-by-one rename window (TGenericForm, "Continuity Rename MODE"): asks for the new name
/// of one entry at a time. Created once, stays on top and hidden until asked.
class OneByOneRenameDialog : public QDialog {
    Q_OBJECT
  public:
    enum class Answer { Ok, Skip, AllSkip };
    struct Reply {
        Answer answer = Answer::Skip;
        QString input;  ///< what the input field holds
    };

    explicit OneByOneRenameDialog(QWidget* parent = nullptr);

    /// Shows name in both fields and "position / count" in the counter, centred on the screen
    /// with the input field focused and its text selected, and waits for a button, or for Enter
    /// (unless the input changed since the last key came up) or Esc released in the input
    /// (closing the window skips).
    Reply Ask(const QString& name, int position, int count);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* counter_;
    QLineEdit* source_;
    QLineEdit* input_;
    Answer answer_ = Answer::Skip;
    // Set whenever the input changes: the Enter that ends an input-method conversion then does
    // not confirm, and the next one does.
    bool modified_ = false;
};

}  // namespace velmor::app
