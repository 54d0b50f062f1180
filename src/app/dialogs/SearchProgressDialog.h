#pragma once

#include <QDialog>
#include <atomic>
#include <cstddef>

class QLabel;

namespace velmor::app {

/// The progress window of a listing that searches subfolders (TSearchForm): a status strip, the
/// number of rows found and a cancel button. Modeless, always on top, without title-bar
/// buttons, centred on the screen.
class SearchProgressDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SearchProgressDialog(QWidget* parent = nullptr);

    /// Shows the window for a new listing: strip centred, black, "初期化中"; counter "0".
    /// Cancelling sets *cancel (which must outlive the window's showing; nullptr: nothing to
    /// set) and closes the window.
    void Begin(std::atomic<bool>* cancel);
    /// The folder being scanned, left-aligned in the strip, painted at once.
    void ShowFolder(const QString& folder);
    /// The number of rows found so far.
    void SetCount(std::size_t rows);
    /// Strip centred, red, "ソート中", painted at once.
    void ShowSorting();
    /// Closes the window without cancelling.
    void End();

    /// The cancel button, Esc and closing the window from outside all cancel.
    void reject() override;

  private:
    /// The user pressed cancel: the listing is asked to stop and the window closes.
    void BitBtn_CancelClick();
    void SetStrip(const QString& text, Qt::Alignment alignment, const QColor& colour);

    QLabel* panel_;
    QLabel* count_;
    std::atomic<bool>* cancel_ = nullptr;
};

}  // namespace velmor::app
