/*
 * Shows the rows in a table and keeps Qt's selection model in step with the selected and focused
 * flags in the row vector. User changes flow from the selection model into the flags through the
 * two mirror methods; after a model reset SyncSelectionFromRows carries the flags back, with
 * mirroringSuspended_ set so that neither side echoes the other. Refresh, rename, delete and move
 * requests leave as signals. A plain left press on a selected row is held back until it proves to
 * be a drag or a click, and a row drag shares its last position with the scroll timer and the drop
 * line.
 */
#include "app/filelist/FileListView.h"
#include "app/FocusFrame.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

#include "app/filelist/FileListModel.h"
#include "listing/RowOperations.h"

namespace velmor::app {

namespace {

// One width for each column but the last, which takes kAttributesWidth. SetColumnWidths falls back
// on these where it is given a zero.
constexpr std::array<int, 6> kDefaultWidths = {140, 140, 80, 60, 125, 125};
constexpr int kAttributesWidth = 50;
// A fitted name column is never wider than this, so that one long name cannot push the other
// columns off any usual screen; before any row is seen it counts as the first figure.
constexpr int kMaxFittedWidth = 480;
constexpr int kFirstFittedWidth = 260;
constexpr int kIconSize = 16;
constexpr int kLastColumn = FileListModel::ColumnCount - 1;

// Scrolling while rows are dragged: the timer starts near the edges and, once running, scrolls
// within a slightly wider band.
constexpr int kScrollIntervalMs = 50;
constexpr int kScrollStep = 10;
// In a viewport 400 pixels high the timer starts above y 30 or below y 375, and scrolls above y 50
// or below y 360. A pointer at y 40 therefore keeps a running scroll going but does not start one.
constexpr int kStartTopBand = 30;
constexpr int kStartBottomBand = 25;
constexpr int kScrollTopBand = 50;
constexpr int kScrollBottomBand = 40;

// Files from the file manager, not rows dragged inside the list.
bool IsOutsideFileDrag(const QDropEvent* event, const QObject* self) {
    // The source is null for a drag from another application, so the comparison lets it through.
    return event->mimeData() != nullptr && event->mimeData()->hasUrls() && event->source() != self;
}

// A file manager offers copy, move and link; taking "move" would let it delete the files.
void AcceptAsCopy(QDropEvent* event) {
    if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

}  // namespace

// The model and the rows must be the same data seen from two sides: selection ranges are built
// from model indexes, flags are written to the vector. Setting the model makes a new selection
// model, so the connections to it further down have to follow and would be lost if another model
// were set.
FileListView::FileListView(FileListModel* model, std::vector<FileEntry>* rows, QWidget* parent)
    : QTableView(parent), model_(model), rows_(rows) {
    setObjectName(QStringLiteral("ListView"));
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Name cells are editable, but no key or click opens an editor by itself: F2 goes out as
    // EditRequested.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setSortingEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setIconSize(QSize(kIconSize, kIconSize));
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    // Pixel steps, so that the drag scroll can move the list by a few pixels at a time.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    scrollTimer_.setInterval(kScrollIntervalMs);
    connect(&scrollTimer_, &QTimer::timeout, this, &FileListView::ScrollTimerTimer);

    // Fixed row heights keep scrolling and painting independent of the row count.
    QHeaderView* vertical = verticalHeader();
    vertical->setSectionResizeMode(QHeaderView::Fixed);
    // The style's own minimum could otherwise be taller than the row height that SetFontHeight
    // asks for.
    vertical->setMinimumSectionSize(1);
    vertical->hide();

    QHeaderView* horizontal = horizontalHeader();
    horizontal->setSectionResizeMode(QHeaderView::Interactive);
    horizontal->setStretchLastSection(false);
    horizontal->setSectionsClickable(true);
    horizontal->setSectionsMovable(false);
    horizontal->setHighlightSections(false);
    horizontal->setSortIndicatorShown(true);
    horizontal->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // None of the defaults is zero, so no name column starts out as fitted.
    SetColumnWidths(kDefaultWidths);
    SetFontHeight(fontHeight_);
    SetSortIndicator(1);

    connect(horizontal, &QHeaderView::sectionClicked, this, &FileListView::ColumnClicked);
    // A name column the user sized keeps that width.
    connect(horizontal, &QHeaderView::sectionResized, this, [this](int column) {
        // FitNameColumns raises fitting_ around its own resizing, which would otherwise count as
        // the user's and end the fitting.
        if (!fitting_ && column < static_cast<int>(fitted_.size())) {
            fitted_[static_cast<std::size_t>(column)] = false;
        }
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FileListView::MirrorSelection);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { MirrorCurrent(current); });
    // Connected after setModel, so it runs after the view and its selection model have cleared
    // themselves for the reset.
    connect(model, &QAbstractItemModel::modelReset, this, &FileListView::SyncSelectionFromRows);
    SyncSelectionFromRows();
}

// Rebuilds the view's selection from the flags in one pass. Neighbouring selected rows are joined
// into one range, so rows 2, 3, 4 and 7 give the ranges 2 to 4 and 7 to 7, and a fully selected
// long list needs just one. Where several rows claim the focus, the first keeps it and the flags
// of the others are cleared.
void FileListView::SyncSelectionFromRows() {
    mirroringSuspended_ = true;
    QItemSelection selection;
    std::size_t count = 0;
    int focused = -1;
    int runStart = -1;
    const int rowCount = static_cast<int>(rows_->size());
    for (int r = 0; r < rowCount; ++r) {
        FileEntry& row = (*rows_)[static_cast<std::size_t>(r)];
        if (row.focused) {
            if (focused < 0) {
                focused = r;
            } else {
                row.focused = false;
            }
        }
        if (row.selected) {
            ++count;
            if (runStart < 0) {
                runStart = r;
            }
        } else if (runStart >= 0) {
            selection.select(model_->index(runStart, 0), model_->index(r - 1, kLastColumn));
            runStart = -1;
        }
    }
    // A run that reaches the last row meets no unselected row to close it.
    if (runStart >= 0) {
        selection.select(model_->index(runStart, 0), model_->index(rowCount - 1, kLastColumn));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (focused >= 0) {
        // NoUpdate moves the current index without touching the selection just set.
        selectionModel()->setCurrentIndex(model_->index(focused, 0), QItemSelectionModel::NoUpdate);
    } else {
        selectionModel()->clearCurrentIndex();
    }
    // The mirror methods normally keep these two up to date, but they were suspended, so the
    // figures counted above are stored here.
    selectedCount_ = count;
    focusedRow_ = focused;
    mirroringSuspended_ = false;
}

// Selects every row in the view and in the flags without emitting RowsSelectionChanged: the caller
// has to do whatever its receivers would have done.
void FileListView::SelectAllSilently() {
    if (rows_->empty()) {
        return;
    }
    mirroringSuspended_ = true;
    const int last = static_cast<int>(rows_->size()) - 1;
    selectionModel()->select(QItemSelection(model_->index(0, 0), model_->index(last, kLastColumn)),
                             QItemSelectionModel::ClearAndSelect);
    for (FileEntry& row : *rows_) {
        row.selected = true;
    }
    selectedCount_ = rows_->size();
    mirroringSuspended_ = false;
}

// A negative height is the character size itself, so -12 sets 12 pixels. A positive one limits the
// whole line: 16 starts at 16 pixels and steps down until the line is at most 16 high, stopping at
// 1. Zero keeps the size the font has.
void FileListView::SetFontHeight(int height) {
    QFont listFont = font();
    if (height < 0) {
        listFont.setPixelSize(-height);
    } else if (height > 0) {
        // A positive height is the whole cell: shrink the character height until the line fits.
        int pixels = height;
        listFont.setPixelSize(pixels);
        while (pixels > 1 && QFontMetrics(listFont).height() > height) {
            listFont.setPixelSize(--pixels);
        }
    }
    fontHeight_ = height;
    setFont(listFont);
    // A row never gets lower than its icon: a line of 14 pixels still gives 16 + 3 = 19.
    const int lineHeight = std::max(QFontMetrics(listFont).height(), kIconSize);
    verticalHeader()->setDefaultSectionSize(lineHeight + 3);
}

// A zero stands for "no width chosen": the column gets its default, and a name column is then
// fitted to its content.
void FileListView::SetColumnWidths(const std::array<int, 6>& widths) {
    for (std::size_t i = 0; i < widths.size(); ++i) {
        setColumnWidth(static_cast<int>(i), widths[i] != 0 ? widths[i] : kDefaultWidths[i]);
    }
    setColumnWidth(kLastColumn, kAttributesWidth);
    // Set after the widths, because each setColumnWidth above can run the resize handler, which
    // clears the flag of a name column. With no rows the fitting below does nothing, but the flags
    // stay for a later call.
    for (std::size_t i = 0; i < fitted_.size(); ++i) {
        fitted_[i] = widths[i] == 0;
    }
    FitNameColumns();
}

// Measures both name columns together and gives each one still marked as fitted the same width. A
// widest cell of 300 makes them 300, one of 620 is cut to 480. A column the user sized is measured
// too but keeps its width.
void FileListView::FitNameColumns() {
    if (model_->rowCount() == 0) {
        return;
    }
    // Only the rows in view are measured: Qt's own measure takes up to a thousand rows, too
    // many for the moment a long listing first shows.
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    // rowAt gives -1 when no row lies there, hence the lower bound of 0. With 400 pixels of height
    // and rows of 19 the last row is first + 21, which takes in one only partly visible at the
    // bottom.
    const int first = std::max(0, rowAt(0));
    const int last = std::min(model_->rowCount() - 1, first + viewport()->height() / rowHeight);
    int widest = 0;
    for (int column : {0, 1}) {
        widest = std::max(widest, horizontalHeader()->sectionSizeHint(column));
        for (int row = first; row <= last; ++row) {
            // One pixel more for the grid line.
            widest = std::max(widest, sizeHintForIndex(model_->index(row, column)).width() + 1);
        }
    }
    fitting_ = true;
    for (std::size_t i = 0; i < fitted_.size(); ++i) {
        if (fitted_[i]) {
            setColumnWidth(static_cast<int>(i), std::min(widest, kMaxFittedWidth));
        }
    }
    fitting_ = false;
}

// The width a window needs to show all columns without horizontal scrolling. The default widths
// add up to 670, and with the last column 720, before the frame on both sides and the vertical
// scroll bar. A zero counts as kFirstFittedWidth, since its real width depends on rows not yet
// seen.
int FileListView::WidthForColumns(const std::array<int, 6>& widths) const {
    int sum = kAttributesWidth;
    for (int width : widths) {
        sum += width != 0 ? width : kFirstFittedWidth;
    }
    return sum + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

std::array<int, 6> FileListView::ColumnWidths() const {
    std::array<int, 6> widths{};
    for (std::size_t i = 0; i < widths.size(); ++i) {
        widths[i] = columnWidth(static_cast<int>(i));
    }
    return widths;
}

// The key is the column counted from 1, negative for descending: 1 is column 0 ascending, -3 is
// column 2 descending. A key of 0 gives column -1, which shows no indicator, as ClearSortIndicator
// does.
void FileListView::SetSortIndicator(int sortKey) {
    const int column = std::abs(sortKey) - 1;
    horizontalHeader()->setSortIndicator(column,
                                         sortKey < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void FileListView::ClearSortIndicator() {
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

// With the current row at 5 in a list of 10, toFirst selects rows 0 to 5, otherwise 5 to 9. The
// current index stays where it is, so pressing Shift+Home and then Shift+End both start from the
// same row. Mirroring is left on, so the flags follow and RowsSelectionChanged is emitted as for a
// mouse selection.
void FileListView::SelectToEnd(bool toFirst) {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || rows_->empty()) {
        return;
    }
    const int first = toFirst ? 0 : current.row();
    const int last = toFirst ? current.row() : static_cast<int>(rows_->size()) - 1;
    selectionModel()->select(
        QItemSelection(model_->index(first, 0), model_->index(last, kLastColumn)),
        QItemSelectionModel::ClearAndSelect);
}

QString FileListView::RowDragMimeType() {
    return QStringLiteral("application/x-velmor-list-rows");
}

// Returns the row the dragged ones would land above, or -1 for the end of the list. A position
// over no row is passed on as an empty optional. The drop line and the drop itself both ask here,
// so the line shows where the rows will go.
int FileListView::DropAnchorAt(const QPoint& pos) const {
    const QModelIndex under = indexAt(pos);
    std::optional<std::size_t> underRow;
    if (under.isValid()) {
        underRow = static_cast<std::size_t>(under.row());
    }
    const auto anchor = listing::DropAnchor(*rows_, underRow);
    return anchor ? static_cast<int>(*anchor) : -1;
}

// In a QTableView Home and End move within the row, to its first or last column. Here they go to
// the first or last row and stay in the current column.
QModelIndex FileListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const int rowCount = model_->rowCount();
    if ((action == MoveHome || action == MoveEnd) && rowCount > 0) {
        const QModelIndex current = currentIndex();
        return model_->index(action == MoveHome ? 0 : rowCount - 1,
                             current.isValid() ? current.column() : 0);
    }
    return QTableView::moveCursor(action, modifiers);
}

void FileListView::keyPressEvent(QKeyEvent* event) {
    const bool editing = state() == QAbstractItemView::EditingState;
    // Keys of the numeric keypad carry this modifier, which would make the exact comparisons below
    // fail.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool control = modifiers == Qt::ControlModifier;
    switch (event->key()) {
        case Qt::Key_F5:
            emit RefreshRequested();
            return;
        case Qt::Key_F2:
            emit EditRequested();
            return;
        case Qt::Key_A:
            if (control) {
                emit SelectAllRequested();
                return;
            }
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (control) {
                if (event->key() == Qt::Key_Up) {
                    emit MoveUpRequested();
                } else {
                    emit MoveDownRequested();
                }
                return;
            }
            break;
        // While a name is being edited, Delete, Home and End go on to the base class instead of
        // acting on rows.
        case Qt::Key_Delete:
            if (!editing) {
                emit DeleteRequested();
                return;
            }
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (!editing && modifiers == Qt::ShiftModifier) {
                SelectToEnd(event->key() == Qt::Key_Home);
                event->accept();
                return;
            }
            break;
        default:
            break;
    }
    QTableView::keyPressEvent(event);
}

void FileListView::keyReleaseEvent(QKeyEvent* event) {
    QTableView::keyReleaseEvent(event);
    // A key held down can send a release for each repeat; only the real one is passed on.
    if (!event->isAutoRepeat()) {
        emit KeyReleased(event->key());
    }
}

// The base class would reduce a selection of several rows to the one pressed, and they could not
// be dragged together. So a plain left press on a selected row is only remembered, and
// ReplayDeferredPress delivers it later if no drag follows. Presses with Ctrl or Shift, or on an
// unselected row, go through at once.
void FileListView::mousePressEvent(QMouseEvent* event) {
    pressOnSelected_ = false;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier &&
        index.isValid() && selectionModel()->isRowSelected(index.row(), QModelIndex())) {
        pressOnSelected_ = true;
        pressPos_ = pos;
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void FileListView::mouseMoveEvent(QMouseEvent* event) {
    if (pressOnSelected_) {
        if ((event->buttons() & Qt::LeftButton) &&
            (event->position().toPoint() - pressPos_).manhattanLength() >=
                QApplication::startDragDistance()) {
            // Cleared before the drag, which runs its own event loop: the press is used up and
            // must not be replayed as a click afterwards.
            pressOnSelected_ = false;
            StartRowDrag();
        }
        // Small moves are swallowed as well, since the base class has not seen the press they
        // belong to.
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void FileListView::ReplayDeferredPress() {
    if (!pressOnSelected_) {
        return;
    }
    // No drag came of it: the click selects that row as a plain click would.
    pressOnSelected_ = false;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pressPos_),
                      viewport()->mapToGlobal(QPointF(pressPos_)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Calls the base class directly: the row is still selected, so this class's own handler would
    // only hold the press back again.
    QTableView::mousePressEvent(&press);
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
    ReplayDeferredPress();
    QTableView::mouseDoubleClickEvent(event);
}

void FileListView::mouseReleaseEvent(QMouseEvent* event) {
    // The base class must get the press before the release that ends it.
    ReplayDeferredPress();
    QTableView::mouseReleaseEvent(event);
    emit MouseReleased(event->button());
}

void FileListView::StartRowDrag() {
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    // The entry is empty on purpose: IsRowDrag asks only whether the format is present and where
    // the drag came from.
    mime->setData(RowDragMimeType(), QByteArray());
    drag->setMimeData(mime);
    // Blocks until the drag is over, and a drop in this list is handled during the call. That drop
    // has already run RowDragEnded; the second run changes nothing, and it is the one that cleans
    // up after a drop elsewhere or a cancelled drag.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    RowDragEnded();
}

void FileListView::RowDragMoved(const QPoint& pos) {
    dragInside_ = true;
    dragPos_ = pos;
    viewport()->update();
    const int height = viewport()->height();
    // A running timer is not started again: that would begin its interval anew on each move, and a
    // steadily moving pointer could keep it from firing.
    if ((pos.y() < kStartTopBand || pos.y() > height - kStartBottomBand) &&
        !scrollTimer_.isActive()) {
        scrollTimer_.start();
    }
}

// The timer is left running. It does nothing while dragInside_ is false and picks up again when
// the pointer returns.
void FileListView::RowDragLeft() {
    dragInside_ = false;
    viewport()->update();
}

// The line and the timer are gone before the receiver moves any rows.
void FileListView::RowsDroppedAt(const QPoint& pos) {
    RowDragEnded();
    emit RowsDropped(DropAnchorAt(pos));
}

void FileListView::RowDragEnded() {
    // However the drag ended, in the list or far outside it, it leaves no scrolling behind.
    scrollTimer_.stop();
    dragInside_ = false;
    viewport()->update();
}

std::optional<int> FileListView::DropIndicatorY() const {
    if (!dragInside_ || rows_->empty()) {
        return std::nullopt;
    }
    // The rows land above the anchor, or below the last row.
    const int anchor = DropAnchorAt(dragPos_);
    if (anchor >= 0) {
        return visualRect(model_->index(anchor, 0)).top();
    }
    // bottom() is the last pixel inside the row, so one is added: a row from 38 to 56 puts the
    // boundary at 57, just where the top of a following row would be.
    return visualRect(model_->index(static_cast<int>(rows_->size()) - 1, 0)).bottom() + 1;
}

void FileListView::paintEvent(QPaintEvent* event) {
    // The table is painted first, so that the drop line and the focus frame lie on top of it.
    QTableView::paintEvent(event);
    if (const std::optional<int> y = DropIndicatorY()) {
        QPainter painter(viewport());
        // Two pixels high, one on each side of the boundary: a boundary at 57 fills 56 and 57.
        painter.fillRect(QRect(0, *y - 1, viewport()->width(), 2), palette().color(QPalette::Text));
    }
    DrawFocusFrame(*this);
}

void FileListView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // The focus frame is part of paintEvent, so a change of focus has to ask for the whole
    // viewport again.
    viewport()->update();
}

void FileListView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}

// The source is compared too, because another list of this class offers the same format.
bool FileListView::IsRowDrag(const QDropEvent* event) const {
    return event->source() == this && event->mimeData() != nullptr &&
           event->mimeData()->hasFormat(RowDragMimeType());
}

// Shared by drag enter and drag move, since both have to accept the drag for a drop to be
// possible. False means neither kind was recognised and the base class decides.
bool FileListView::TakeDrag(QDragMoveEvent* event) {
    if (IsRowDrag(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        RowDragMoved(event->position().toPoint());
        return true;
    }
    if (IsOutsideFileDrag(event, this)) {
        AcceptAsCopy(event);
        return true;
    }
    return false;
}

void FileListView::dragEnterEvent(QDragEnterEvent* event) {
    if (!TakeDrag(event)) {
        QTableView::dragEnterEvent(event);
    }
}

void FileListView::dragMoveEvent(QDragMoveEvent* event) {
    if (!TakeDrag(event)) {
        QTableView::dragMoveEvent(event);
    }
}

void FileListView::dragLeaveEvent(QDragLeaveEvent* event) {
    RowDragLeft();
    QTableView::dragLeaveEvent(event);
}

void FileListView::dropEvent(QDropEvent* event) {
    if (IsRowDrag(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        RowsDroppedAt(event->position().toPoint());
        return;
    }
    if (IsOutsideFileDrag(event, this)) {
        AcceptAsCopy(event);
        emit FilesDropped(event->mimeData()->urls());
        return;
    }
    QTableView::dropEvent(event);
}

// A pointer resting near an edge may send no more moves, so the scrolling goes by the last
// position known: 10 pixels every 50 ms, about 200 a second. The scroll bar itself stops at its
// ends.
void FileListView::ScrollTimerTimer() {
    if (!dragInside_) {
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    if (dragPos_.y() < kScrollTopBand) {
        bar->setValue(bar->value() - kScrollStep);
    } else if (dragPos_.y() > viewport()->height() - kScrollBottomBand) {
        bar->setValue(bar->value() + kScrollStep);
    }
    // The pointer is now over other rows although it has not moved, so the drop line has to be
    // worked out again.
    viewport()->update();
}

// Carries over only what changed, so moving the selection from row 3 to row 5 touches two rows,
// however long the list. A flag is changed, and counted, only if it differs, which keeps
// selectedCount_ right when several ranges cover the same row.
void FileListView::MirrorSelection(const QItemSelection& selected,
                                   const QItemSelection& deselected) {
    if (mirroringSuspended_) {
        return;
    }
    const int rowCount = static_cast<int>(rows_->size());
    bool becameSelected = false;
    for (const QItemSelectionRange& range : selected) {
        for (int r = range.top(); r <= range.bottom() && r < rowCount; ++r) {
            FileEntry& row = (*rows_)[static_cast<std::size_t>(r)];
            if (!row.selected) {
                row.selected = true;
                ++selectedCount_;
                becameSelected = true;
            }
        }
    }
    bool becameUnselected = false;
    int firstEmptied = INT_MAX;
    int lastEmptied = -1;
    for (const QItemSelectionRange& range : deselected) {
        // A range short of whole rows may leave other cells of its rows selected.
        const bool wholeRows = range.left() == 0 && range.right() == kLastColumn;
        for (int r = range.top(); r <= range.bottom() && r < rowCount; ++r) {
            FileEntry& row = (*rows_)[static_cast<std::size_t>(r)];
            if (!row.selected || (!wholeRows && selectionModel()->rowIntersectsSelection(r))) {
                continue;
            }
            row.selected = false;
            --selectedCount_;
            becameUnselected = true;
            // A row that loses its selection loses its new name too. The emptied rows are
            // announced as one span: rows 2 and 9 give 2 to 9, including those between that did
            // not change.
            if (!row.newName.empty()) {
                row.newName.clear();
                firstEmptied = std::min(firstEmptied, r);
                lastEmptied = std::max(lastEmptied, r);
            }
        }
    }
    if (lastEmptied >= 0) {
        model_->NewNamesChanged(firstEmptied, lastEmptied);
    }
    // Emitted last, when the flags, the count and the new names are all up to date for the
    // receivers to read.
    if (becameSelected || becameUnselected) {
        emit RowsSelectionChanged(becameSelected, becameUnselected);
    }
}

// Takes the flag from the row remembered in focusedRow_ before giving it to the new one, so the
// focus moves rather than spreads. The remembered row is checked against the current size, as the
// vector may have become shorter since. An invalid index leaves no row focused and -1 stored.
void FileListView::MirrorCurrent(const QModelIndex& current) {
    if (mirroringSuspended_) {
        return;
    }
    const int rowCount = static_cast<int>(rows_->size());
    if (focusedRow_ >= 0 && focusedRow_ < rowCount) {
        (*rows_)[static_cast<std::size_t>(focusedRow_)].focused = false;
    }
    focusedRow_ = current.isValid() && current.row() < rowCount ? current.row() : -1;
    if (focusedRow_ >= 0) {
        (*rows_)[static_cast<std::size_t>(focusedRow_)].focused = true;
    }
}

}  // namespace velmor::app
