/*
 * Keeps the folder history and the six favourite slots in step with their buttons and menu
 * entries. A history move hands the current folder and the index asked for to the history,
 * refreshes both buttons, and then opens the folder it got back through the hook that records
 * nothing. Favourites are one path per slot; favoriteTarget_ holds the slot last pressed, and the
 * two entries of the shared pop-up act on that slot.
 */
#include "app/foldertree/FolderNavigation.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <utility>

#include "app/MainWindowTexts.h"
#include "app/QtText.h"
#include "app/SplitButton.h"
#include "app/ThemeIcon.h"
#include "platform/FileSystem.h"

namespace velmor::app {
namespace {

// The glyph of an empty favourite: a dashed outline where a folder would be.
QIcon BlankIcon() {
    QPixmap pixmap(16, 16);
    // A new pixmap's contents are undefined, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QApplication::palette().color(QPalette::Mid), 1, Qt::DashLine));
    // With a one-pixel pen the outline reaches one pixel past the size given: columns 2 to 13 and
    // rows 3 to 12.
    painter.drawRect(2, 3, 11, 9);
    return QIcon(pixmap);
}

// Names the newest entry, the one a plain click opens. The empty case comes first because front()
// needs an entry.
QString HintOf(const char* prefix, const listing::FolderHistory::List& list) {
    return list.empty() ? FixedText(texts::kNoHistory)
                        : FixedText(prefix) + ToQString(list.front().caption);
}

}  // namespace

// The control structs are copied, but the widgets and actions in them are only pointed to: they
// must live as long as this object uses them.
FolderNavigation::FolderNavigation(Hooks hooks, const HistoryControls& history,
                                   const FavoriteControls& favorites, QObject* parent)
    : QObject(parent),
      hooks_(std::move(hooks)),
      historyControls_(history),
      favoriteControls_(favorites) {
    const auto attachMenu = [this](QToolButton* button, const char* name, bool back) {
        auto* menu = new QMenu(button);
        menu->setObjectName(QString::fromLatin1(name));
        menu->setToolTipsVisible(true);  // each item's hint is its folder
        // Filled anew at each opening, so the menu cannot show a history that has moved on since.
        connect(menu, &QMenu::aboutToShow, this, [this, menu, back] {
            FillMenu(menu, back ? history_.Back() : history_.Forward(), back);
        });
        SetSplitMenu(button, menu);
    };
    attachMenu(history.backButton, "PMenu_FolderBack", true);
    attachMenu(history.forwardButton, "PMenu_FolderForward", false);
    connect(history.backButton, &QToolButton::clicked, this, [this] { GoBack(); });
    connect(history.forwardButton, &QToolButton::clicked, this, [this] { GoForward(); });
    connect(history.backEntry, &QAction::triggered, this, [this] { GoBack(); });
    connect(history.forwardEntry, &QAction::triggered, this, [this] { GoForward(); });
    // With nothing in the history yet, this greys both buttons and their menu entries.
    ShowHistory();

    for (int slot = 0; slot < static_cast<int>(favorites.buttons.size()); ++slot) {
        QToolButton* button = favorites.buttons[static_cast<std::size_t>(slot)];
        button->setEnabled(true);
        // The filter sees the press before the button turns it into a click or a request for the
        // pop-up, so the target slot is known by then.
        button->installEventFilter(this);
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QToolButton::clicked, this, [this, slot] { FavoriteClicked(slot); });
        connect(button, &QWidget::customContextMenuRequested, this,
                [this, button](const QPoint& at) {
                    favoriteControls_.popup->popup(button->mapToGlobal(at));
                });
        ShowFavorite(slot);
    }
    favorites.registerEntry->setEnabled(true);
    favorites.clearEntry->setEnabled(true);
    connect(favorites.registerEntry, &QAction::triggered, this,
            [this] { SetFavoriteTarget(hooks_.pathBoxFolder()); });
    // Clearing is registering an empty path: the same call empties the slot and redraws it.
    connect(favorites.clearEntry, &QAction::triggered, this, [this] { SetFavoriteTarget({}); });
}

listing::HistoryEntry FolderNavigation::EntryOf(const std::string& folder) const {
    return {listing::HistoryCaption(folder, platform::IsMountPoint(folder)), folder};
}

void FolderNavigation::Push(const std::string& folder) {
    history_.Push(EntryOf(folder));
    ShowHistory();
}

// The buttons are refreshed even when there is no k-th entry, and before the folder is opened, so
// the hook runs with the buttons already showing the moved history.
void FolderNavigation::GoBackTo(std::size_t k) {
    const auto target = history_.GoBackTo(k, EntryOf(hooks_.currentFolder()));
    ShowHistory();
    if (target) {
        hooks_.openWithoutRecording(*target);
    }
}

void FolderNavigation::GoForwardTo(std::size_t k) {
    const auto target = history_.GoForwardTo(k, EntryOf(hooks_.currentFolder()));
    ShowHistory();
    if (target) {
        hooks_.openWithoutRecording(*target);
    }
}

void FolderNavigation::ShowHistory() {
    const auto show = [this](QToolButton* button, QAction* entry, const char* plain,
                             const char* prefix, const listing::FolderHistory::List& list) {
        // Three cases: the plain name until the history has been used, then the newest entry's
        // caption, or the text for no history when this list is empty.
        button->setToolTip(history_.Used() ? HintOf(prefix, list) : FixedText(plain));
        button->setEnabled(!list.empty());
        entry->setEnabled(!list.empty());
    };
    show(historyControls_.backButton, historyControls_.backEntry, texts::kBack, texts::kBackHint,
         history_.Back());
    show(historyControls_.forwardButton, historyControls_.forwardEntry, texts::kForward,
         texts::kForwardHint, history_.Forward());
}

void FolderNavigation::FillMenu(QMenu* menu, const listing::FolderHistory::List& list, bool back) {
    // clear() deletes the actions the menu owns, so items do not pile up from one opening to the
    // next.
    menu->clear();
    // k is the item's place in the list and also the index GoBackTo and GoForwardTo take, so the
    // items must stay in the list's order.
    for (std::size_t k = 0; k < list.size(); ++k) {
        QAction* item = menu->addAction(ToQString(list[k].caption));
        item->setObjectName(back ? QStringLiteral("p_FolderBack")
                                 : QStringLiteral("p_FolderForward"));
        item->setToolTip(ToQString(list[k].path));
        connect(item, &QAction::triggered, this, [this, k, back] {
            // The menu is rebuilt after the move; leave this item before it goes.
            QMetaObject::invokeMethod(
                this, [this, k, back] { back ? GoBackTo(k) : GoForwardTo(k); },
                Qt::QueuedConnection);
        });
    }
}

void FolderNavigation::SetFavorites(const std::array<std::string, 6>& folders) {
    favorites_ = folders;
    for (int slot = 0; slot < static_cast<int>(favorites_.size()); ++slot) {
        ShowFavorite(slot);
    }
}

void FolderNavigation::FavoriteClicked(int slot) {
    // A click made from the keyboard sends no mouse press through eventFilter, so the target is
    // set here too.
    favoriteTarget_ = slot;
    const std::string& folder = favorites_[static_cast<std::size_t>(slot)];
    if (folder.empty()) {
        favoriteControls_.popup->popup(QCursor::pos());
    } else {
        hooks_.openFolder(folder);
    }
}

// Only notes which favourite was pressed, with whichever mouse button; the event itself goes on to
// the button.
bool FolderNavigation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto& buttons = favoriteControls_.buttons;
        for (std::size_t slot = 0; slot < buttons.size(); ++slot) {
            if (watched == buttons[slot]) {
                favoriteTarget_ = static_cast<int>(slot);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// Works on favoriteTarget_, which starts at 0 and is otherwise set only to a valid slot, so the
// index needs no check.
void FolderNavigation::SetFavoriteTarget(std::string folder) {
    favorites_[static_cast<std::size_t>(favoriteTarget_)] = std::move(folder);
    ShowFavorite(favoriteTarget_);
}

// Icon and tool tip both follow from the stored path, so this must run after each change to a
// slot.
void FolderNavigation::ShowFavorite(int slot) {
    const std::string& folder = favorites_[static_cast<std::size_t>(slot)];
    QToolButton* button = favoriteControls_.buttons[static_cast<std::size_t>(slot)];
    button->setIcon(folder.empty() ? BlankIcon() : ThemeIcon(QStyle::SP_DirIcon));
    button->setToolTip(ToQString(folder));
}

}  // namespace velmor::app
