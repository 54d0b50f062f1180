// The duplicate dialog, the undo confirmation, the search progress window and the message box,
// driven as the user drives them: the modal ones are answered from inside their own event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "app/MainWindowTexts.h"
#include "app/QtText.h"
#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/DuplicateDialog.h"
#include "app/dialogs/SearchProgressDialog.h"
#include "app/dialogs/UndoConfirmDialog.h"
#include "app/dialogs/UserDialogs.h"
#include "app/support/RecordingDialogs.h"
#include "support/TempFolder.h"

// Failures print the texts, not their UTF-16 code units.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the same namespace as
// QString, also when Qt is built with a namespace of its own.
QT_END_NAMESPACE

namespace velmor::app {
namespace {

using execute::CollisionOption;
using execute::CollisionReport;
using execute::CollisionRow;

// Once the modal dialog is up: look at it, then click the named button. A dialog that is not
// the active modal window, or a click that does not close it, fails the test instead of hanging.
void AnswerModal(const QString& objectName, std::function<void(QDialog&)> look,
                 const char* button) {
    // The calls that show a modal dialog block, so AnswerModal must run before them: the zero
    // timer waits in the queue and fires inside the dialog's own event loop. The button pointer is
    // captured as it is and must still be valid then; the callers pass string literals.
    QTimer::singleShot(0, [objectName, look = std::move(look), button] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Rejecting a dialog of another name ends its event loop, so the blocked call returns and
        // the test can go on to report the failure.
        if (dialog == nullptr || dialog->objectName() != objectName) {
            ADD_FAILURE() << "no modal " << objectName.toStdString();
            if (dialog != nullptr) {
                dialog->done(QDialog::Rejected);
            }
            return;
        }
        // A failed ASSERT inside look leaves only look itself; the click below still happens and
        // the dialog still closes.
        look(*dialog);
        auto* target = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
        if (target == nullptr) {
            ADD_FAILURE() << "no button " << button;
        } else {
            QTest::mouseClick(target, Qt::LeftButton);
        }
        // mouseClick delivers its events before it returns, so a dialog that the button closes is
        // already hidden here.
        if (dialog->isVisible()) {
            ADD_FAILURE() << button << " left the dialog open";
            dialog->done(QDialog::Rejected);
        }
    });
}

// Screenshots for a person to look at, when VELMOR_SCREENSHOT_DIR names a folder.
void SaveShot(QWidget& widget, const char* file) {
    // An unset variable reads as an empty string, so an ordinary run writes no pictures.
    const QString folder = qEnvironmentVariable("VELMOR_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        // The result of save is not checked: a picture that cannot be written does not fail the
        // test.
        widget.grab().save(folder + QLatin1Char('/') + QString::fromLatin1(file));
    }
}

// A missing label yields a text of its own, so the caller's comparison fails with a readable
// message instead of following a null pointer.
QString Label(QDialog& dialog, const char* name) {
    auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr ? label->text() : QStringLiteral("<missing>");
}

// Reads the first three columns of the top-level items, in the order shown. A missing list gives
// no rows, the same result as an empty one.
std::vector<QStringList> Rows(QDialog& dialog, const char* listName) {
    std::vector<QStringList> rows;
    auto* list = dialog.findChild<QTreeWidget*>(QString::fromLatin1(listName));
    if (list == nullptr) {
        return rows;
    }
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows.push_back({item->text(0), item->text(1), item->text(2)});
    }
    return rows;
}

// Builds an expected row in the column order Rows reads, so the two can be compared directly.
QStringList Row(const char* folder, const char* name, const char* newName) {
    return {FixedText(folder), FixedText(name), FixedText(newName)};
}

// One form serves both runs, because the second run checks what the form remembers from the first.
TEST(DuplicateDialog, ShowsBothListsAndKeepsTheLastOption) {
    CollisionReport report;
    report.folder = "/home/利用者/写真/2008年 旅行";
    // The sizes of the two lists give the expected captions: two rows here make "2 Files", the
    // three below make "3 Files". The number at the end of each row is not among the columns
    // compared.
    report.insideOverlaps = {{"/", "a.jpg", "b.jpg", 0}, {"/夏/", "海.jpg", "山.jpg", 4}};
    report.outsideCollisions = {{"/", "b.jpg", "c.jpg", 1},
                                {"/", "写真 001.jpg", "c.jpg", 2},
                                {"/夏/", "山.jpg", "川.jpg", 5}};
    DuplicateDialog form;

    AnswerModal(
        QStringLiteral("TErrForm"),
        [](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), FixedText("重複検知"));
            EXPECT_EQ(Label(dialog, "Label_Path"), FixedText("/home/利用者/写真/2008年 旅行"));
            EXPECT_EQ(Label(dialog, "Label_InsideCount"), QStringLiteral("2 Files"));
            EXPECT_EQ(Label(dialog, "Label_OutsideCount"), QStringLiteral("3 Files"));
            EXPECT_EQ(Rows(dialog, "ListView_Inside"),
                      (std::vector{Row("/", "a.jpg", "b.jpg"), Row("/夏/", "海.jpg", "山.jpg")}));
            EXPECT_EQ(Rows(dialog, "ListView_Outside"),
                      (std::vector{Row("/", "b.jpg", "c.jpg"), Row("/", "写真 001.jpg", "c.jpg"),
                                   Row("/夏/", "山.jpg", "川.jpg")}));
            auto* first = dialog.findChild<QRadioButton*>(QStringLiteral("RButton_Individual"));
            ASSERT_NE(first, nullptr);
            // A new form starts on the individual option, so the click below is a real change and
            // the returned value cannot come from the default.
            EXPECT_TRUE(first->isChecked());
            SaveShot(dialog, "errform.png");
            QTest::mouseClick(
                dialog.findChild<QRadioButton*>(QStringLiteral("RButton_SelectCollisions")),
                Qt::LeftButton);
        },
        "BitBtn_OK");
    // Choose returns only after the answer queued above has closed the dialog.
    EXPECT_EQ(form.Choose(report), CollisionOption::SelectCollisions);

    // The next run shows its own rows only, starts on the option chosen last, and "中断"
    // chooses nothing.
    report.insideOverlaps.clear();
    // Keeps just the first outside row. With the inside list cleared the captions become "0 Files"
    // and "1 Files"; rows left over from the first run would show up in the lists.
    report.outsideCollisions.resize(1);
    AnswerModal(
        QStringLiteral("TErrForm"),
        [](QDialog& dialog) {
            EXPECT_EQ(Label(dialog, "Label_InsideCount"), QStringLiteral("0 Files"));
            EXPECT_EQ(Label(dialog, "Label_OutsideCount"), QStringLiteral("1 Files"));
            EXPECT_TRUE(Rows(dialog, "ListView_Inside").empty());
            EXPECT_EQ(Rows(dialog, "ListView_Outside").size(), 1u);
            auto* kept =
                dialog.findChild<QRadioButton*>(QStringLiteral("RButton_SelectCollisions"));
            ASSERT_NE(kept, nullptr);
            EXPECT_TRUE(kept->isChecked());
        },
        "BitBtn_Cancel");
    // Cancelling gives no value even though an option is still checked in the dialog.
    EXPECT_EQ(form.Choose(report), std::nullopt);
}

TEST(UndoConfirmDialog, ShowsTheLinesAndAnswersOkOrCancel) {
    execute::UndoPreview preview;
    preview.folder = "/home/利用者/写真/旅行";
    preview.countText = "計： 2 Files";
    // The tab and the arrow are part of each line, and the dialog has to show them unchanged.
    preview.lines = {"/海.jpg \t← /山.jpg", "/夏/写真 001.jpg \t← /夏/写真 002.jpg"};
    UndoConfirmDialog form;
    struct Case {
        const char* name;
        const char* button;
        bool expected;
    };
    // Both answers go through the same form, OK first, so an answer kept from the first showing
    // would fail the second case.
    const Case cases[] = {{"ok", "BitBtn_OK", true}, {"cancel", "BitBtn_Cancel", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerModal(
            QStringLiteral("TRetForm"),
            [](QDialog& dialog) {
                EXPECT_EQ(dialog.windowTitle(), FixedText("処理の復元"));
                EXPECT_EQ(Label(dialog, "Label_Path"), FixedText("/home/利用者/写真/旅行"));
                EXPECT_EQ(Label(dialog, "Label_Count"), FixedText("計： 2 Files"));
                auto* memo = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
                ASSERT_NE(memo, nullptr);
                EXPECT_TRUE(memo->isReadOnly());
                // The lines are joined by single line breaks with none after the last; toPlainText
                // would return an extra one and the comparison would fail.
                EXPECT_EQ(memo->toPlainText(),
                          FixedText("/海.jpg \t← /山.jpg\n/夏/写真 001.jpg \t← /夏/写真 002.jpg"));
                SaveShot(dialog, "retform.png");
            },
            c.button);
        EXPECT_EQ(form.Confirm(preview), c.expected);
    }
}

// Japanese text has no spaces to wrap at: a line that fits on the screen is shown whole, not
// broken in the middle of a word; only a line too long for the screen wraps.
TEST(MessageBoxDialogs, LinesThatFitTheScreenStayWhole) {
    QWidget owner;
    MessageBoxDialogs dialogs(&owner);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QString text;
        bool whole;
    };
    // The last case scales with the screen: 1920 pixels of width give 480 letters, which at more
    // than 4 pixels each cannot fit on one line.
    const Case cases[] = {
        {"the subfolder search warning", FixedText(texts::kLowDirWarning), true},
        {"a longer line",
         FixedText(
             "選択中のファイルは、下位フォルダの中も含めて一つずつ新しい名前に変更されます。"),
         true},
        {"a path longer than the screen",
         FixedText("展開出来ないディレクトリ /") + QString(screen.width() / 4, QLatin1Char('a')),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool seen = false;
        // Capturing by reference works because Show blocks until the box closes, so seen, c and
        // screen are still alive when the timer fires.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            // This is the object name QMessageBox itself gives the label that holds its text.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (label != nullptr) {
                // Equal text means the fit comes from the label's width and not from line breaks
                // added to the message.
                EXPECT_EQ(label->text(), c.text) << "the shown text is the given text";
                int widest = 0;
                // Line breaks already in the text count as given: a text of two lines, 300 and 500
                // pixels wide, needs a label of 500.
                for (const QString& line : c.text.split(QLatin1Char('\n'))) {
                    widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
                }
                // A label at least as wide as the longest line has no need to wrap it. For the
                // overlong path the opposite is expected: the label must stay narrower than the
                // line.
                EXPECT_EQ(label->width() >= widest, c.whole) << label->width() << " < " << widest;
            } else {
                ADD_FAILURE() << "no label in the message box";
            }
            EXPECT_LE(box->width(), screen.width());
            // Ends the event loop Show is waiting in; without it Show would not return.
            box->accept();
        });
        dialogs.Show(c.text, MessageIcon::Warning, {});
        // Shows that the checks in the timer really ran against a message box before Show
        // returned.
        EXPECT_TRUE(seen);
    }
}

// This window is not modal: Begin returns at once, so the test drives it directly without
// AnswerModal. Each case ends with the form hidden, and the next one starts it again.
TEST(SearchProgressDialog, CancelSetsTheFlagAndClosesEndDoesNot) {
    SearchProgressDialog form;
    struct Case {
        const char* name;
        std::function<void(SearchProgressDialog&)> act;
        bool cancelled;
    };
    const Case cases[] = {
        {"cancel button",
         [](SearchProgressDialog& f) {
             QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("BitBtn_Cancel")),
                               Qt::LeftButton);
         },
         true},
        {"escape", [](SearchProgressDialog& f) { QTest::keyClick(&f, Qt::Key_Escape); }, true},
        {"end of listing", [](SearchProgressDialog& f) { f.End(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh flag, handed over by address. It has to outlive the showing,
        // which ends in act, before the flag leaves its scope.
        std::atomic<bool> cancel = false;
        form.Begin(&cancel);
        ASSERT_TRUE(form.isVisible());
        EXPECT_FALSE(form.isModal());
        auto* panel = form.findChild<QLabel*>(QStringLiteral("Panel"));
        auto* count = form.findChild<QLabel*>(QStringLiteral("Label_Count"));
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(count, nullptr);
        // From the second case on, the labels still hold the sorting text and 42 from the case
        // before, so these two checks also prove that Begin resets them.
        EXPECT_EQ(panel->text(), FixedText("初期化中"));
        EXPECT_EQ(count->text(), QStringLiteral("0"));
        form.ShowFolder(FixedText("/home/利用者/写真/夏"));
        form.SetCount(42);
        EXPECT_EQ(panel->text(), FixedText("/home/利用者/写真/夏"));
        EXPECT_EQ(count->text(), QStringLiteral("42"));
        form.ShowSorting();
        EXPECT_EQ(panel->text(), FixedText("ソート中"));
        SaveShot(form, "searchform.png");

        // All three ways hide the window; only the button and Escape set the flag, so the flag
        // tells a cancelled listing from a finished one.
        c.act(form);
        EXPECT_EQ(cancel.load(), c.cancelled);
        EXPECT_FALSE(form.isVisible());
    }
}

}  // namespace
}  // namespace velmor::app

namespace velmor::app {
namespace {

// The links are push buttons, not labels, whatever their object names say, so Label would not find
// them.
QString LinkText(QDialog& dialog, const char* name) {
    auto* link = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    return link != nullptr ? link->text() : QStringLiteral("<missing>");
}

// The addresses about opens, in order, instead of handing them to the desktop; the list lives
// as long as about keeps this opener.
const std::vector<QUrl>& RecordOpenedUrls(AboutDialog& about) {
    // The opener's copy of the pointer keeps the list alive after this function returns. Giving
    // about another opener may free the list and leave the returned reference dangling.
    auto opened = std::make_shared<std::vector<QUrl>>();
    about.SetUrlOpener([opened](const QUrl& url) {
        opened->push_back(url);
        return true;
    });
    return *opened;
}

TEST(AboutDialog, ShowsTheVersionEachTimeAndOpensItsLinks) {
    testing::RecordingDialogs dialogs;
    AboutDialog about(dialogs);
    const std::vector<QUrl>& opened = RecordOpenedUrls(about);
    EXPECT_EQ(about.objectName(), QStringLiteral("TVerForm"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Version"));
    // Only the start is fixed: "Ver 1.0" matches, and so does the same text with more after it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Ver \\d+\\.\\d+"))
                    .match(AboutDialog::VersionCaption())
                    .hasMatch());
    // The caption before any version is set; it must be read before the next line replaces it.
    EXPECT_EQ(LinkText(about, "Label_BRegexp"), QStringLiteral("正規表現 > DLL NotFound"));
    about.SetRegexVersion("正規表現 > libbregexp 1.0");

    // The second showing checks that closing the dialog loses none of its texts.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        AnswerModal(
            QStringLiteral("TVerForm"),
            [](QDialog& dialog) {
                EXPECT_EQ(Label(dialog, "Label3"), AboutDialog::VersionCaption());
                EXPECT_EQ(LinkText(dialog, "Label_BRegexp"),
                          QStringLiteral("正規表現 > libbregexp 1.0"));
                EXPECT_EQ(LinkText(dialog, "Label_SList"), QStringLiteral("StaticList 未登録"));
                EXPECT_GE(dialog.width(), 298);
                SaveShot(dialog, "about.png");
            },
            "BitBtn1");
        about.ShowModal();
    }

    // click() works on a hidden window too, so the links can be tested after the dialog has
    // closed.
    about.findChild<QPushButton*>(QStringLiteral("Label5"))->click();
    about.findChild<QPushButton*>(QStringLiteral("Label_BRegexp"))->click();
    // Stops the test here if a link opened nothing, since the lines below index the list.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], AboutDialog::SupportPage());
    EXPECT_EQ(opened[1].scheme(), QStringLiteral("https"));
}

TEST(AboutDialog, TheFixedListLinkOpensTheListOrSaysHowToMakeOne) {
    // A data folder whose path holds a space and a non-ASCII name.
    testing::TempFolder folder;
    const std::string data = folder.MakeFolder("my data/データ");
    // The variable points the program at the temporary folder and has to be set before the link is
    // clicked; the 1 replaces a value already there.
    setenv("VELMOR_HOME", data.c_str(), 1);
    testing::RecordingDialogs dialogs;
    AboutDialog about(dialogs);
    const std::vector<QUrl>& opened = RecordOpenedUrls(about);
    QPushButton* link = about.findChild<QPushButton*>(QStringLiteral("Label_SList"));

    // The folder has no list file yet, so this click must open nothing and give exactly one
    // message.
    link->click();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(dialogs.MessageTexts(),
              QStringList{QStringLiteral("固定リストを作成するには、メインメニューの「固定リストの"
                                         "新規作成」を選択して下さい。")});

    // The same dialog has to notice the new file: creating it and reporting the list as loaded
    // turns the same link from a message into an opened address.
    folder.MakeFile("my data/データ/StaticList.txt");
    about.SetFixedListLoaded(true);
    EXPECT_EQ(link->text(), QStringLiteral("StaticList 正常読込み"));
    link->click();
    ASSERT_EQ(opened.size(), 1u);
    // Compared as a local path, because the address itself may write the space and the non-ASCII
    // name in percent-encoded form.
    EXPECT_EQ(opened[0].toLocalFile().toStdString(), data + "/StaticList.txt");
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run.
    unsetenv("VELMOR_HOME");
}

}  // namespace
}  // namespace velmor::app
