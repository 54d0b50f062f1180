#include "app/renamepane/InputHistory.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>

#include "app/QtText.h"

namespace velmor::app {

namespace {

const char* const kClearCaption = "クリア";

QStringList ItemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    return items;
}

// Runs edit on the box's items without the box or its line edit reporting anything, and puts
// back the text (and caret) that item changes reset; the chosen entry becomes the item equal to
// the text, if any.
template <class Edit>
void EditItems(QComboBox* box, Edit edit) {
    QLineEdit* line = box->lineEdit();
    const QSignalBlocker boxBlocker(box);
    const std::optional<QSignalBlocker> lineBlocker =
        line != nullptr ? std::optional<QSignalBlocker>(std::in_place, line) : std::nullopt;
    const QString text = box->currentText();
    const int caret = line != nullptr ? line->cursorPosition() : 0;
    edit();
    if (line == nullptr) {
        return;
    }
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (line->text() != text) {
        line->setText(text);
    }
    line->setCursorPosition(caret);
}

// Leaving a box for a pop-up, another window or the menu bar is no leaving: the user comes
// straight back to the box.
bool LeavesTheBox(Qt::FocusReason reason) {
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

bool OpensDropDown(const QKeyEvent& key) {
    return (key.key() == Qt::Key_F4 && key.modifiers() == Qt::NoModifier) ||
           (key.key() == Qt::Key_Down && (key.modifiers() & Qt::AltModifier) != 0);
}

}  // namespace

InputHistory::InputHistory(int limit, int dropCount, QObject* parent)
    : QObject(parent), limit_(limit), dropCount_(dropCount) {}

void InputHistory::Attach(QComboBox* box) {
    if (box == nullptr || BoxOf(box) != nullptr) {
        return;
    }
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->setMaxVisibleItems(dropCount_);
    box->installEventFilter(this);
    QAbstractItemView* view = box->view();
    view->installEventFilter(this);
    if (QWidget* container = view->parentWidget()) {
        container->installEventFilter(this);
    }
    boxes_.emplace_back(box);
    Offer(box);
}

void InputHistory::SetEntries(const std::vector<std::string>& entries) {
    entries_ = entries;
    OfferAll();
    emit EntriesChanged();
}

void InputHistory::Remember(QComboBox* box) {
    if (box == nullptr) {
        return;
    }
    const std::string text = ToBytes(box->currentText());
    std::ptrdiff_t match = std::ssize(entries_) - 1;
    while (match >= 0 && entries_[static_cast<std::size_t>(match)] != text) {
        --match;
    }
    if (match == 0 || text.empty()) {
        return;
    }
    if (match > 0) {
        const auto found = entries_.begin() + match;
        std::rotate(entries_.begin(), found, found + 1);
    } else {
        if (!entries_.empty() && entries_.size() == static_cast<std::size_t>(limit_)) {
            entries_.pop_back();
        }
        if (limit_ > 0) {
            entries_.insert(entries_.begin(), text);
        }
    }
    OfferAll();
    emit EntriesChanged();
}

bool InputHistory::eventFilter(QObject* watched, QEvent* event) {
    QComboBox* box = BoxOf(watched);
    if (box == nullptr) {
        return false;
    }
    const bool onBox = watched == box;
    const bool onView = watched == box->view();
    switch (event->type()) {
        case QEvent::FocusIn:
            if (onBox) {
                Offer(box);
            }
            break;
        case QEvent::FocusOut:
            if (onBox && LeavesTheBox(static_cast<QFocusEvent*>(event)->reason())) {
                Remember(box);
            }
            break;
        // Before the drop-down opens, so that it is sized for the list it shows. A press that
        // reaches the box itself, not its line edit, is one on the arrow (or the thin frame).
        case QEvent::MouseButtonPress:
            if (onBox && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                Remember(box);
            }
            break;
        case QEvent::KeyPress:
            if (onBox && OpensDropDown(*static_cast<QKeyEvent*>(event))) {
                Remember(box);
            } else if (onView && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
                return RemoveHighlighted(box);
            }
            break;
        // Any other way of opening the drop-down (showPopup called by code).
        case QEvent::Show:
            if (!onBox && !onView) {
                Remember(box);
            }
            break;
        default:
            break;
    }
    return false;
}

QComboBox* InputHistory::BoxOf(QObject* watched) const {
    for (const QPointer<QComboBox>& box : boxes_) {
        if (box != nullptr &&
            (watched == box || watched == box->view() || watched == box->view()->parentWidget())) {
            return box;
        }
    }
    return nullptr;
}

void InputHistory::Offer(QComboBox* box) const {
    QStringList items;
    for (const std::string& entry : entries_) {
        items << ToQString(entry);
    }
    if (ItemsOf(box) == items) {
        return;
    }
    EditItems(box, [box, &items] {
        box->clear();
        box->addItems(items);
    });
}

void InputHistory::OfferAll() const {
    for (const QPointer<QComboBox>& box : boxes_) {
        if (box != nullptr) {
            Offer(box);
        }
    }
}

bool InputHistory::RemoveHighlighted(QComboBox* box) {
    QAbstractItemView* view = box->view();
    const int row = view->currentIndex().row();
    if (row < 0 || row >= static_cast<int>(entries_.size())) {
        return false;
    }
    entries_.erase(entries_.begin() + row);
    // Row by row rather than anew, so that the open drop-down keeps its place.
    for (const QPointer<QComboBox>& other : boxes_) {
        if (other != nullptr && other->count() == static_cast<int>(entries_.size()) + 1) {
            EditItems(other.data(), [&other, row] { other->removeItem(row); });
        }
        if (other != nullptr) {
            Offer(other);
        }
    }
    // Opening it again fits the drop-down to the shorter list; an empty one closes.
    if (box->count() == 0) {
        box->hidePopup();
    } else {
        box->showPopup();
        view->setCurrentIndex(box->model()->index(std::min(row, box->count() - 1),
                                                  box->modelColumn(), box->rootModelIndex()));
    }
    emit EntriesChanged();
    return true;
}

void SetBoxText(QWidget* box, const QString& text) {
    if (auto* combo = qobject_cast<QComboBox*>(box)) {
        combo->setEditText(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setText(text);
    }
}

namespace {

// Watches an input box (and the line edit inside a combo box) for double-clicks.
class ClearMenuFilter : public QObject {
  public:
    ClearMenuFilter(QWidget* box, std::function<void()> afterClear, ClearMenuExtras extras)
        : QObject(box), box_(box), afterClear_(std::move(afterClear)), extras_(std::move(extras)) {
        box->installEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(box); combo != nullptr && combo->lineEdit()) {
            combo->lineEdit()->installEventFilter(this);
        }
    }

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Open(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        }
        return false;
    }

  private:
    void Open(const QPoint& at) {
        auto* menu = new QMenu(box_);
        menu->setObjectName(QStringLiteral("PMenu_Clear"));
        // Deleted only after a chosen entry has run: QMenu hides before it triggers.
        connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
        QAction* clear = menu->addAction(FixedText(kClearCaption));
        clear->setObjectName(QStringLiteral("P_Clear"));
        connect(clear, &QAction::triggered, this, [this] {
            SetBoxText(box_, QString());
            if (afterClear_) {
                afterClear_();
            }
        });
        if (extras_) {
            extras_(*menu, box_);
        }
        menu->popup(at);
    }

    QWidget* box_;
    std::function<void()> afterClear_;
    ClearMenuExtras extras_;
};

}  // namespace

void InstallClearMenu(QWidget* box, std::function<void()> afterClear, ClearMenuExtras extras) {
    if (box != nullptr) {
        new ClearMenuFilter(box, std::move(afterClear), std::move(extras));
    }
}

}  // namespace velmor::app
