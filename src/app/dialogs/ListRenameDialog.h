#pragma once

#include <QDialog>
#include <QTimer>
#include <optional>
#include <vector>

#include "engine/Text.h"
#include "execute/NameList.h"
#include "model/FileEntry.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace velmor::app {

/// The list-rename dialog (TLRenameForm, "リストリネーム フォーム"): a text area for lines of old
/// name, TAB, new name, the switch that prefills it from the clipboard, OK and Cancel. While the
/// text changes it tells how many lines find a row of the list and which lines find none.
/// Created once and kept hidden.
class ListRenameDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ListRenameDialog(QWidget* parent = nullptr);

    /// Sizes and places the dialog for an owner window at ownerFrame: 10 pixels right of and
    /// below its top-left corner, half its width (at least 320) and half its height (at least
    /// 330).
    void PlaceOver(const QRect& ownerFrame);
    /// The rows the lines are checked against.
    void SetRows(const std::vector<FileEntry>& rows, engine::Scheme scheme);

    QString Text() const;
    void SetText(const QString& text);
    bool ReadsClipboard() const;
    void SetReadsClipboard(bool on);

    /// What the match line shows now (tests).
    QString MatchText() const;
    /// The lines that find no row, as listed (tests).
    QStringList UnmatchedLines() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    /// The match line and the list of lines without a row, from the text as it is now.
    void CheckLines();

    QPlainTextEdit* memo_;
    QCheckBox* clipboard_;
    QLabel* matchLabel_;
    QListWidget* unmatched_;
    QTimer checkTimer_;
    std::optional<execute::NameIndex> index_;
};

}  // namespace velmor::app
