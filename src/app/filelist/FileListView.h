#pragma once

#include <QList>
#include <QPoint>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "model/FileEntry.h"

class QItemSelection;

namespace velmor::app {

class FileListModel;

/// The file list (`ListView`): report view, extended selection of whole rows, grid lines, fixed
/// row heights. The view's selection and current row are mirrored into FileEntry::selected and
/// FileEntry::focused as they change, in work proportional to the rows that changed.
class FileListView : public QTableView {
    Q_OBJECT
  public:
    FileListView(FileListModel* model, std::vector<FileEntry>* rows, QWidget* parent = nullptr);

    /// Selects exactly the rows whose flag is set and puts the current row on the focused row
    /// (none when no row is focused), without emitting RowsSelectionChanged. Also runs by itself
    /// after every model reset, so rows reordered with their flags keep their selection.
    void SyncSelectionFromRows();
    /// Selects every row in one step and sets every flag, without emitting
    /// RowsSelectionChanged: the caller runs the new-name pass once afterwards.
    void SelectAllSilently();
    std::size_t SelectedCount() const { return selectedCount_; }
    /// Whether a name editor is open.
    bool Editing() const { return state() == QAbstractItemView::EditingState; }

    /// height in pixels: negative is the character height (-12, -14, -16), positive the cell
    /// height. The rows follow the font.
    void SetFontHeight(int height);
    int FontHeight() const { return fontHeight_; }

    /// Widths of the first six columns; the seventh ("属性") stays 50. A name or new-name
    /// column of width 0 is fitted to the names shown (FitNameColumns) until the user sizes it.
    void SetColumnWidths(const std::array<int, 6>& widths);
    std::array<int, 6> ColumnWidths() const;
    /// The name columns set to be fitted become as wide as the widest name, old or new, of the
    /// rows in view (the header's caption at least, kMaxFittedWidth at most).
    void FitNameColumns();
    /// The width the view needs to show every column of widths (as SetColumnWidths takes them)
    /// without a horizontal scroll bar, a fitted column counted at kFirstFittedWidth.
    int WidthForColumns(const std::array<int, 6>& widths) const;

    /// The header arrow on column |sortKey| - 1, descending when sortKey is negative.
    void SetSortIndicator(int sortKey);
    /// No header arrow: the rows were put in an order of the user's own.
    void ClearSortIndicator();

    /// Shift+Home (toFirst) or Shift+End: the selection becomes every row from the first row to
    /// the current row, or from the current row to the last. Nothing without a current row.
    void SelectToEnd(bool toFirst);

    /// The MIME type of a drag of rows inside the list; it carries no data, the rows moved are
    /// the selected ones.
    static QString RowDragMimeType();
    /// The anchor a drop at pos (viewport coordinates) puts the selected rows above, or -1 for
    /// the end of the list.
    int DropAnchorAt(const QPoint& pos) const;
    bool ScrollTimerActive() const { return scrollTimer_.isActive(); }

    // What the drag events do for a drag of rows from the list itself (pos in viewport
    // coordinates).
    /// The pointer is over the list at pos: the scroll timer starts near the top or bottom edge.
    void RowDragMoved(const QPoint& pos);
    /// The pointer left the list: the timer's ticks scroll no more until it comes back.
    void RowDragLeft();
    /// The rows were dropped at pos: the timer stops and RowsDropped reports the anchor.
    void RowsDroppedAt(const QPoint& pos);
    /// The drag ended, dropped or not: the timer stops.
    void RowDragEnded();
    /// Where the line that shows the landing place of dragged rows is drawn: its y in viewport
    /// coordinates; nothing while no drag of rows is over the list.
    std::optional<int> DropIndicatorY() const;

  signals:
    /// Rows became selected or unselected by the user or by a programmatic change of the
    /// selection model; emitted after the flags were updated and the new-name cells of the rows
    /// that became unselected were emptied.
    void RowsSelectionChanged(bool rowsBecameSelected, bool rowsBecameUnselected);
    /// A key was released in the list (auto-repeat releases are not reported).
    void KeyReleased(int key);
    /// A mouse button was released in the list, after the view handled the release.
    void MouseReleased(Qt::MouseButton button);
    /// A column header was clicked; column is 0-based.
    void ColumnClicked(int column);
    /// Files were dropped onto the list from outside (text/uri-list).
    void FilesDropped(const QList<QUrl>& urls);
    /// Rows dragged inside the list were dropped: the selected rows go just above
    /// anchorRowOrMinus1 (an unselected row), or to the end of the list when it is -1.
    void RowsDropped(int anchorRowOrMinus1);

    // Keys of the list, while no edit is in progress (F5 and F2 always).
    void RefreshRequested();
    void EditRequested();
    void SelectAllRequested();
    void MoveUpRequested();
    void MoveDownRequested();
    void DeleteRequested();

  protected:
    /// Home and End go to the first and last row, as in any list, not to the first and last
    /// column of the current row; with Ctrl as well.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    /// Accepts a drag of rows from this list or of files from outside; false for any other.
    bool TakeDrag(QDragMoveEvent* event);
    void MirrorSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void MirrorCurrent(const QModelIndex& current);
    bool IsRowDrag(const QDropEvent* event) const;
    void StartRowDrag();
    void ReplayDeferredPress();
    void ScrollTimerTimer();

    FileListModel* model_;
    std::vector<FileEntry>* rows_;
    std::array<bool, 2> fitted_ = {false, false};  ///< the name and new-name columns
    bool fitting_ = false;                         ///< set while FitNameColumns sizes them
    std::size_t selectedCount_ = 0;
    int focusedRow_ = -1;
    int fontHeight_ = -12;
    // Set while the view changes its own selection to match the flags: the flags are already
    // right, and the window must not see those changes as the user's.
    bool mirroringSuspended_ = false;

    // A press on a selected row may start a drag of the whole selection, so the view's own
    // press (which would select that row alone) waits for the release.
    bool pressOnSelected_ = false;
    QPoint pressPos_;
    QTimer scrollTimer_;
    // Where a drag of rows was last seen over the viewport; none once it left.
    bool dragInside_ = false;
    QPoint dragPos_;
};

}  // namespace velmor::app
