// The input histories on real combo boxes: focus moves, the drop-down and its Delete key, and
// the "クリア" pop-up of a double-click.
#include "app/renamepane/InputHistory.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/QtText.h"
#include "app/support/WaitFor.h"

namespace velmor::app {
namespace {

using Entries = std::vector<std::string>;

// Counts from "e1" at the top, so Numbered(19) equals Numbered(20) without its last entry. The
// limit cases below build their expected lists from that.
Entries Numbered(int count) {
    Entries entries;
    for (int i = 1; i <= count; ++i) {
        entries.push_back("e" + std::to_string(i));
    }
    return entries;
}

QStringList ItemsOf(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i) {
        items << box.itemText(i);
    }
    return items;
}

QStringList AsItems(const Entries& entries) {
    QStringList items;
    for (const std::string& entry : entries) {
        items << ToQString(entry);
    }
    return items;
}

// A shown, active window with the three boxes of the shared word history, the delete-word box
// with its own history, and a line edit to move the focus to.
class InputHistoryTest : public ::testing::Test {
  protected:
    // The boxes must exist before Attach gets their pointers. The window also has to be really
    // active at the end, because the tests depend on focus moves and an inactive window gives none
    // of its widgets the focus.
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window_);
        // Loops over the addresses of the member pointers, so one body creates and stores the four
        // boxes. They are editable because the tests type into them and use their line edits.
        for (QComboBox** box : {&word_, &pre_, &post_, &dword_}) {
            *box = new QComboBox(&window_);
            (*box)->setEditable(true);
            layout->addWidget(*box);
        }
        other_ = new QLineEdit(&window_);
        layout->addWidget(other_);
        words_.Attach(word_);
        words_.Attach(pre_);
        words_.Attach(post_);
        deleteWords_.Attach(dword_);
        window_.show();
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    // Waits until the widget really has the focus. A failed ASSERT here marks the test as failed
    // but returns from this helper only, so the calling test still runs on.
    void FocusOn(QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(testing::WaitFor([&] { return widget->hasFocus(); }));
    }

    // Declared before the histories so that it is destroyed after them: the histories go first,
    // then the window deletes its child boxes. The raw pointers below own nothing.
    QWidget window_;
    QComboBox* word_ = nullptr;
    QComboBox* pre_ = nullptr;
    QComboBox* post_ = nullptr;
    QComboBox* dword_ = nullptr;
    QLineEdit* other_ = nullptr;
    // The first number limits the length of the list, the second becomes maxVisibleItems of the
    // attached boxes (8 here, 5 for the delete words).
    InputHistory words_{20, 8};
    InputHistory deleteWords_{20, 5};
};

TEST_F(InputHistoryTest, TypedTextGoesOnTopWhenLeftAndTheOtherSharedBoxesOfferIt) {
    words_.SetEntries({"old"});
    FocusOn(word_);
    QTest::keyClicks(word_, QStringLiteral("abc"));
    // Moving the focus away from word_ is what records "abc"; until then it is only text in the
    // box.
    FocusOn(pre_);

    EXPECT_EQ(words_.Entries(), (Entries{"abc", "old"}));
    EXPECT_EQ(word_->currentText(), QStringLiteral("abc"));
    EXPECT_EQ(ItemsOf(*pre_), (QStringList{QStringLiteral("abc"), QStringLiteral("old")}));
    // The shared list reaches pre_ as items only. Refilling a box must not put an entry into its
    // own text.
    EXPECT_EQ(pre_->currentText(), QString());
    EXPECT_TRUE(deleteWords_.Entries().empty());
    EXPECT_EQ(word_->maxVisibleItems(), 8);
    EXPECT_EQ(dword_->maxVisibleItems(), 5);

    // Leaving with the text of the first entry changes nothing.
    FocusOn(word_);
    // Created after word_ has the focus again, so that it counts only what leaving the box causes.
    QSignalSpy changed(&words_, &InputHistory::EntriesChanged);
    FocusOn(other_);
    EXPECT_EQ(words_.Entries(), (Entries{"abc", "old"}));
    EXPECT_EQ(changed.count(), 0);

    // Enter in a box does not add the text by itself (no Qt insertion policy at work).
    FocusOn(dword_);
    // The focus stays in the box while Enter is pressed, so an item found by the count below could
    // come only from Enter. Moving to other_ afterwards records the text as usual.
    QTest::keyClicks(dword_, QStringLiteral("xyz"));
    QTest::keyClick(dword_, Qt::Key_Return);
    EXPECT_EQ(dword_->count(), 0);
    FocusOn(other_);
    EXPECT_EQ(deleteWords_.Entries(), (Entries{"xyz"}));
}

TEST_F(InputHistoryTest, RememberKeepsTheListAndTheTextAsTheRulesSay) {
    struct Case {
        const char* name;
        Entries before;
        const char* text;
        Entries after;
    };
    Entries twenty = Numbered(20);
    // Holds 20 entries despite its name: 19 numbered ones plus "new", which is Numbered(20) after
    // "e20" has dropped out. twentySix really has 26, as a list that is already over the limit of
    // 20 loses nothing when a text is added.
    Entries twentyOne = Numbered(19);
    twentyOne.insert(twentyOne.begin(), "new");
    Entries twentyFive = Numbered(25);
    Entries twentySix = twentyFive;
    twentySix.insert(twentySix.begin(), "new");
    // The row with two equal entries shows the order of the search. In {"a", "b", "a"} the match
    // for "a" is the one at index 2, not the first entry, so it moves to the top and gives {"a",
    // "a", "b"}. A search from the front would find index 0 and change nothing.
    const Case cases[] = {
        {"first entry: nothing", {"a", "b", "c"}, "a", {"a", "b", "c"}},
        {"empty text: nothing", {"a", "b"}, "", {"a", "b"}},
        {"lower match moves to the top", {"a", "b", "c"}, "c", {"c", "a", "b"}},
        {"compared exactly", {"abc"}, "ABC", {"ABC", "abc"}},
        {"the last of two equal entries is the match", {"a", "b", "a"}, "a", {"a", "a", "b"}},
        {"new text on top", {"a"}, "b", {"b", "a"}},
        {"at the limit the last entry goes", twenty, "new", twentyOne},
        {"a longer list read from the store is kept", twentyFive, "new", twentySix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        words_.SetEntries(c.before);
        post_->setEditText(QString::fromUtf8(c.text));
        // The cursor goes to the front as a marker: writing the text anew would normally move it
        // to the end, even if the text stayed equal. The spies come after this setup so that they
        // see only what Remember does.
        post_->lineEdit()->setCursorPosition(0);
        QSignalSpy boxText(post_, &QComboBox::editTextChanged);
        QSignalSpy lineText(post_->lineEdit(), &QLineEdit::textChanged);

        words_.Remember(post_);

        EXPECT_EQ(words_.Entries(), c.after);
        EXPECT_EQ(ItemsOf(*post_), AsItems(c.after));
        EXPECT_EQ(ItemsOf(*word_), AsItems(c.after));
        EXPECT_EQ(post_->currentText(), QString::fromUtf8(c.text));
        EXPECT_EQ(post_->lineEdit()->cursorPosition(), 0);
        // The current index is checked only where the list changed, since the remembered text is
        // then the top item.
        if (c.after != c.before) {
            EXPECT_EQ(post_->currentIndex(), 0);
        }
        // Refilling the items must be silent. A text signal from the box or its line edit would
        // look like typing to whoever listens, although the user changed nothing.
        EXPECT_EQ(boxText.count() + lineText.count(), 0);
    }
}

TEST_F(InputHistoryTest, OpeningTheDropDownRemembersFirst) {
    words_.SetEntries({"a", "b"});
    FocusOn(word_);
    QTest::keyClicks(word_, QStringLiteral("typed"));
    // Alt+Down is Qt's key for opening a combo box's list. The focus never leaves word_, so the
    // new entry can come only from the opening.
    QTest::keyClick(word_, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(testing::WaitFor([&] { return word_->view()->isVisible(); }));
    EXPECT_EQ(words_.Entries(), (Entries{"typed", "a", "b"}));
    // The open list already has three rows, the typed text and the two old entries, so the text
    // was recorded in time to be offered.
    EXPECT_EQ(word_->view()->model()->rowCount(), 3);
    word_->hidePopup();

    // Opened by code, too (Qt opens no drop-down for an empty list).
    deleteWords_.SetEntries({"x"});
    dword_->setEditText(QStringLiteral("by code"));
    dword_->showPopup();
    EXPECT_EQ(deleteWords_.Entries(), (Entries{"by code", "x"}));
    dword_->hidePopup();
}

TEST_F(InputHistoryTest, DeleteInTheOpenDropDownRemovesTheHighlightedEntry) {
    words_.SetEntries({"a", "b", "c"});
    FocusOn(pre_);
    // The text equals the first entry, so opening the list records nothing and the rows stay "a",
    // "b", "c". Row 1 is then surely "b".
    pre_->setEditText(QStringLiteral("a"));
    pre_->showPopup();
    QAbstractItemView* view = pre_->view();
    ASSERT_TRUE(testing::WaitFor([&] { return view->isVisible(); }));
    view->setCurrentIndex(view->model()->index(1, 0));

    // The key goes to the list view, which has to handle it while the drop-down is open.
    QTest::keyClick(view, Qt::Key_Delete);

    EXPECT_EQ(words_.Entries(), (Entries{"a", "c"}));
    EXPECT_EQ(ItemsOf(*pre_), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(ItemsOf(*word_), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_TRUE(view->isVisible());
    // With "b" gone, row 1 is "c". The highlight stays at the same row and the list stays open, so
    // Delete can be pressed again for the next entry.
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_EQ(pre_->currentText(), QStringLiteral("a"));
    pre_->hidePopup();
}

// ---- the "クリア" pop-up

TEST(ClearMenuTest, DoubleClickOffersClearWhichEmptiesTheBoxAndRunsThePass) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    auto* line = new QLineEdit(&window);
    layout->addWidget(combo);
    layout->addWidget(line);
    int passes = 0;
    InstallClearMenu(combo, [&passes] { ++passes; });
    // The third argument adds to the menu after the clear entry. A separator is a QAction as well,
    // so this menu has three actions: clear, separator and "extra".
    InstallClearMenu(
        line, [&passes] { ++passes; },
        [](QMenu& menu, QWidget*) {
            menu.addSeparator();
            menu.addAction(QStringLiteral("extra"));
        });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct Case {
        const char* name;
        QWidget* box;
        // The widget that gets the double-click differs from the box for a combo box, whose line
        // edit covers the text area. The menu is still looked up as a child of the box itself.
        QWidget* clicked;
        int entries;
    };
    const Case cases[] = {
        {"combo box", combo, combo->lineEdit(), 1},
        {"line edit with an added entry", line, line, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetBoxText(c.box, QStringLiteral("some text"));
        passes = 0;
        QTest::mouseDClick(c.clicked, Qt::LeftButton);
        auto* menu = c.box->findChild<QMenu*>(QStringLiteral("PMenu_Clear"));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(testing::WaitFor([&] { return menu->isVisible(); }));
        ASSERT_EQ(menu->actions().size(), c.entries);
        QAction* clear = menu->actions().front();
        EXPECT_EQ(clear->objectName(), QStringLiteral("P_Clear"));
        EXPECT_EQ(clear->text(), FixedText("クリア"));

        // As a click does: the menu closes, then the entry runs.
        menu->hide();
        clear->trigger();

        EXPECT_EQ(passes, 1);
        const QString text = c.box == combo ? combo->currentText() : line->text();
        EXPECT_TRUE(text.isEmpty());
        // The menu must be deleted after use, or each double-click would leave another child with
        // the same name. The wait lets a deferred deletion happen in the event loop.
        EXPECT_TRUE(testing::WaitFor(
            [&] { return c.box->findChild<QMenu*>(QStringLiteral("PMenu_Clear")) == nullptr; }));
    }
}

}  // namespace
}  // namespace velmor::app
