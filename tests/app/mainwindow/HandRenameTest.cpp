// Renaming by hand as a user does it: a name edited in the list or the tree, and the one-by-one
// window, on real folders.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/filelist/FileListView.h"
#include "app/foldertree/FolderTree.h"
#include "app/mainwindow/MainWindow.h"
#include "app/settings/SettingsStore.h"
#include "app/support/RecordingDialogs.h"
#include "app/support/WaitFor.h"
#include "platform/DataFiles.h"
#include "support/HistoryFiles.h"
#include "support/InjectedFault.h"
#include "support/TempFolder.h"

namespace velmor::app {
namespace {

using testing::RecordingDialogs;
using testing::TempFolder;
using testing::WaitFor;
using Names = std::vector<std::string>;

/// Acts on the one-by-one window once for each entry it asks about, in order.
using Answer = std::function<void(QDialog&)>;

// The one-by-one window blocks the code that opens it, so its answers are set up beforehand and
// given from a timer that runs inside the window's own event loop. The caller passes the main
// window as owner, which deletes the timer if not all answers are used up.
void AnswerOneByOne(std::vector<Answer> answers, QObject* owner) {
    auto* timer = new QTimer(owner);
    timer->setInterval(20);
    // The lambda is not mutable, so it cannot change a plain captured counter; the counter sits
    // behind a pointer instead.
    auto next = std::make_shared<std::size_t>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, next, answers = std::move(answers)] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Until the window is open, or while another modal one is in front, the tick does nothing
        // and the next one looks again.
        if (modal == nullptr || modal->objectName() != QStringLiteral("TGenericForm")) {
            return;
        }
        const QString counter = modal->findChild<QLabel*>(QStringLiteral("Label_Count"))->text();
        // Waits until the window shows the entry this answer is meant for. After one answer *next
        // is 1, so the label must begin with "2 /"; a tick that still finds "1 /" leaves it alone.
        if (!counter.startsWith(QString::number(*next + 1) + QStringLiteral(" /"))) {
            return;
        }
        answers[(*next)++](*modal);
        if (*next == answers.size()) {
            timer->stop();
            // The timer is deleted later because its own signal is still being handled, by a
            // lambda that goes away with the connection.
            timer->deleteLater();
        }
    });
    timer->start();
}

QLineEdit* Input(QDialog& dialog) {
    return dialog.findChild<QLineEdit*>(QStringLiteral("Edit_Input"));
}

Answer Press(const char* button) {
    // Keeps only the pointer, so the name must outlive the answer; the string literals passed in
    // do.
    return [button](QDialog& dialog) {
        dialog.findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
    };
}

/// Types text over the input and confirms it with Enter.
Answer Type(const QString& text) {
    // The text is captured by value, since the answer runs long after Type has returned.
    return [text](QDialog& dialog) {
        QLineEdit* input = Input(dialog);
        input->selectAll();
        QTest::keyClicks(input, text);
        QTest::keyClick(input, Qt::Key_Return);
    };
}

/// Writes text over the input through an input method, whose conversion ends with an Enter:
/// that Enter does not confirm, the next one does.
Answer Compose(const QString& text) {
    return [text](QDialog& dialog) {
        QLineEdit* input = Input(dialog);
        input->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        // The commit string takes the place of the selected text, as when an input method hands
        // over a finished conversion. No key event is involved in writing it.
        QApplication::sendEvent(input, &commit);
        QTest::keyClick(input, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        QTest::keyClick(input, Qt::Key_Return);
    };
}

// Runs the real main window on a temporary folder, with dialogs_ recording the messages it would
// show. Settings have to be stored before Start, as the tests expect the window to work by them
// from the beginning.
class HandRenameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QFile::remove(SettingsFilePath());
        // Today's history lies in this folder. Left over from another test, it would count in the
        // undo caption, which the tests expect to begin at zero.
        std::filesystem::remove_all(platform::UserDataFolder());
    }

    static void Store(const char* key, const QVariant& value) {
        // The temporary QSettings writes its change to disk when it is destroyed at the end of the
        // statement, so a window started next can read it.
        QSettings(SettingsFilePath(), QSettings::IniFormat)
            .setValue(QString::fromLatin1(key), value);
    }

    // An empty argument stands for the test's own folder. The call returns once the window has
    // started, or records a failure after the wait and returns it anyway.
    std::unique_ptr<MainWindow> Start(const std::string& folder = {}) {
        auto form = std::make_unique<MainWindow>(
            MainWindowOptions{{folder.empty() ? folder_.Path() : folder}, &dialogs_});
        form->show();
        EXPECT_TRUE(WaitFor([&] { return form->Started(); }));
        return form;
    }

    static FileListView* List(MainWindow& form) {
        return form.findChild<FileListView*>(QStringLiteral("ListView"));
    }
    /// The open name editor (a closed one may wait for its deletion, hidden).
    static QLineEdit* Editor(MainWindow& form) {
        // Several editors of the same name can exist for a moment, so the visible one is picked.
        // The result is null when no name is being edited.
        for (auto* editor :
             List(form)->findChildren<QLineEdit*>(QStringLiteral("ListView_Editor"))) {
            if (editor->isVisible()) {
                return editor;
            }
        }
        return nullptr;
    }
    // The caption carries the number of changes that can be undone, as in 戻す(1), so the tests read
    // the history's size from it.
    static QString UndoCaption(MainWindow& form) {
        return form.findChild<QToolButton*>(QStringLiteral("ToolButton_Return"))->text();
    }
    // The position in Rows() is also the row in the list's model. An unknown name fails the test
    // but still returns 0, so the code after it goes on with the first row.
    static int RowOf(MainWindow& form, const std::string& name) {
        const auto& rows = form.Rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].name == name) {
                return static_cast<int>(i);
            }
        }
        ADD_FAILURE() << "no row " << name;
        return 0;
    }
    static void Select(MainWindow& form, int row) {
        FileListView* list = List(form);
        // The click goes to the viewport, which is the widget that receives the mouse in an item
        // view and the one visualRect's coordinates refer to.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(row, 0)).center());
    }

    /// Types text over the open editor and presses Enter there; the key comes up over the list,
    /// as it does once the editor has closed on its press.
    static void TypeAndEnter(MainWindow& form, const QString& text) {
        QLineEdit* editor = Editor(form);
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // Typing an empty text sends no keys, so this Delete is what empties the editor when the
        // caller passes QString().
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        QTest::keyPress(editor, Qt::Key_Return);
        // A failed assertion leaves only this helper; the test that called it carries on.
        ASSERT_TRUE(WaitFor([&] { return !List(form)->Editing(); }));
        // The next row's editor opens with this release, not with the press, so leaving it out
        // would stop the walk from row to row.
        QTest::keyRelease(List(form), Qt::Key_Return);
    }
    // F2 on the tree's selected node, text typed over its label, Enter.
    static void RenameTreeNode(FolderTree* tree, const QString& text) {
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_F2);
        // F2 opens the label's editor as a child of the tree, and it is taken to be the only line
        // edit there.
        auto* editor = tree->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is read in no particular order, so the names are sorted to compare with a
        // fixed list. Folders are included, but not what lies inside them. The order goes by
        // bytes: capitals come before small letters, and Japanese names after ASCII ones.
        std::sort(names.begin(), names.end());
        return names;
    }

    // UndoLastChange opens a modal window and does not return before it closes, so the timer that
    // will press its OK button has to be running first.
    void Undo(MainWindow& form) {
        auto* timer = new QTimer(&form);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal->objectName() == QStringLiteral("TRetForm")) {
                // Stopped before the click so that no later tick presses the button of this or
                // another undo window.
                timer->stop();
                modal->findChild<QAbstractButton*>(QStringLiteral("BitBtn_OK"))->click();
            }
        });
        timer->start();
        form.UndoLastChange();
    }

    RecordingDialogs dialogs_;
    TempFolder folder_;
};

TEST_F(HandRenameTest, AnEditInPlaceRenamesRecordsAndUndoes) {
    // The old name is photo.jpg throughout. With the setting on, "holiday" has no extension and
    // takes over .jpg, while "holiday.png" keeps its own. "Photo" differs from the old name only
    // in its first letter and must still count as a change.
    const struct {
        const char* name;
        bool autoAddExt;
        QString typed;
        Names after;
    } cases[] = {
        {"extension added", true, QStringLiteral("holiday"), {"holiday.jpg"}},
        {"extension left off", false, QStringLiteral("holiday"), {"holiday"}},
        {"extension typed", true, QStringLiteral("holiday.png"), {"holiday.png"}},
        {"letter case only", true, QStringLiteral("Photo"), {"Photo.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Called again by hand because gtest runs it once per test, while each case needs clean
        // settings and an undo count that starts at zero.
        SetUp();
        Store("Velmor/AutoAddExt", c.autoAddExt ? 1 : 0);
        folder_.MakeFile("photo.jpg");
        auto form = Start();
        // No row has been clicked: F2 edits the first one, which is current after the start.
        QTest::keyClick(List(*form), Qt::Key_F2);
        TypeAndEnter(*form, c.typed);
        // The rename follows the closing of the editor through the event queue, so the folder has
        // to be watched until it changes.
        ASSERT_TRUE(WaitFor([&] { return Entries() == c.after; }));
        EXPECT_EQ(form->Rows()[0].name, c.after[0]);
        EXPECT_EQ(UndoCaption(*form), QStringLiteral("戻す(1)"));
        // The only row is the last: Enter opened no editor after the edit.
        EXPECT_FALSE(List(*form)->Editing());

        Undo(*form);
        EXPECT_EQ(Entries(), Names{"photo.jpg"});
        EXPECT_EQ(UndoCaption(*form), QStringLiteral("戻す(0)"));
        // Looks only for the failure wording, so other messages would not fail the case.
        EXPECT_TRUE(dialogs_.MessageTexts().filter(QStringLiteral("出来ませんでした")).isEmpty());
        // The next case makes photo.jpg again and expects it to be the only entry.
        std::filesystem::remove(folder_.Path() + "/photo.jpg");
    }
}

TEST_F(HandRenameTest, EnterGoesOnRowByRowAndNotPastTheLast) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        folder_.MakeFile(name);
    }
    auto form = Start();
    // Enter on a row with no edit before opens the editor on that row.
    Select(*form, 1);
    QTest::keyClick(List(*form), Qt::Key_Return);
    ASSERT_TRUE(List(*form)->Editing());
    EXPECT_EQ(Editor(*form)->text(), QStringLiteral("b.txt"));
    QTest::keyClick(Editor(*form), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !List(*form)->Editing(); }));
    // Esc was pressed in the editor, but by now the list has the keyboard, so the release goes
    // there.
    QTest::keyRelease(List(*form), Qt::Key_Escape);

    Select(*form, 0);
    QTest::keyClick(List(*form), Qt::Key_F2);
    // "x" becomes x.txt, and the editor moves on to b.txt. The same happens with "y" and c.txt;
    // after "z" there is no row left, and the editor stays closed.
    TypeAndEnter(*form, QStringLiteral("x"));
    ASSERT_TRUE(WaitFor([&] { return List(*form)->Editing(); }));
    EXPECT_EQ(Editor(*form)->text(), QStringLiteral("b.txt"));
    TypeAndEnter(*form, QStringLiteral("y"));
    ASSERT_TRUE(WaitFor([&] { return List(*form)->Editing(); }));
    TypeAndEnter(*form, QStringLiteral("z"));
    ASSERT_TRUE(WaitFor([&] { return Entries() == Names{"x.txt", "y.txt", "z.txt"}; }));
    EXPECT_FALSE(List(*form)->Editing());
    // Each edit in the walk is a change of its own, so three can be undone.
    EXPECT_EQ(UndoCaption(*form), QStringLiteral("戻す(3)"));

    // Enter on the last row opens nothing.
    Select(*form, 2);
    QTest::keyClick(List(*form), Qt::Key_Return);
    EXPECT_FALSE(List(*form)->Editing());
}

TEST_F(HandRenameTest, ADoubleClickEditsAFileNameAndOpensAFolder) {
    folder_.MakeFile("a.txt");
    folder_.MakeFolder("sub");
    auto form = Start();
    FileListView* list = List(*form);
    auto doubleClick = [&](const char* name) {
        const QPoint at = list->visualRect(list->model()->index(RowOf(*form, name), 0)).center();
        // A user's double click begins with a plain click, which selects the row first.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    doubleClick("a.txt");
    // The editor is waited for, as it need not be open by the time the click returns.
    ASSERT_TRUE(WaitFor([&] { return Editor(*form) != nullptr; }));
    EXPECT_EQ(Editor(*form)->text(), QStringLiteral("a.txt"));
    QTest::keyClick(Editor(*form), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !list->Editing(); }));

    doubleClick("sub");
    EXPECT_TRUE(WaitFor([&] { return form->ListedFolder() == folder_.Path() + "/sub"; }));
    EXPECT_FALSE(list->Editing());
}

TEST_F(HandRenameTest, EscAnUnchangedNameAndAnEmptiedOneLeaveEverythingAsItWas) {
    folder_.MakeFile("a.txt");
    auto form = Start();
    QTest::keyClick(List(*form), Qt::Key_F2);
    // From here on three edits end without a new name: text typed and then dropped with Esc, the
    // old name confirmed with Enter, and an empty name confirmed with Enter.
    QLineEdit* editor = Editor(*form);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("other"));
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !List(*form)->Editing(); }));
    QTest::keyClick(List(*form), Qt::Key_F2);
    TypeAndEnter(*form, QStringLiteral("a.txt"));
    QTest::keyClick(List(*form), Qt::Key_F2);
    TypeAndEnter(*form, QString());
    // The accepted edit is handled from the event queue.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Entries(), Names{"a.txt"});
    EXPECT_EQ(UndoCaption(*form), QStringLiteral("戻す(0)"));
    // Even the empty name is passed over silently, without a message.
    EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(HandRenameTest, ATakenNameIsReportedAndKept) {
    // The contents differ so that the end of the test can tell whose file b.txt is: still "b", not
    // a renamed "a".
    folder_.MakeFile("a.txt", 0, "a");
    folder_.MakeFile("b.txt", 0, "b");
    auto form = Start();
    QTest::keyClick(List(*form), Qt::Key_F2);
    // The extension is added before the name is tried, so "b" runs into the existing b.txt.
    TypeAndEnter(*form, QStringLiteral("b"));
    ASSERT_TRUE(WaitFor([&] { return !dialogs_.messages.empty(); }));
    // Only the beginning is compared, which leaves the cause given after it open.
    EXPECT_TRUE(dialogs_.messages[0].text.startsWith(
        QStringLiteral("a.txt\n\nファイル名を変更することが出来ませんでした。")));
    EXPECT_EQ(form->Rows()[0].name, "a.txt");
    std::ifstream b(folder_.Path() + "/b.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(b), {}), "b");
    EXPECT_EQ(UndoCaption(*form), QStringLiteral("戻す(0)"));
}

TEST_F(HandRenameTest, TheCaretGoesWhereItsModeSays) {
    // 写 真 space 旅 行 _ 2 0 0 9 space x, then the extension.
    const QString name = QStringLiteral("写真 旅行_2009 x.jpg");
    // Counted in characters from 0, the spaces stand at 2 and 10, the "_" at 5 and the extension's
    // dot at 12. So mode 1 gives the start, 2 the end of the bare name, 3 the place before the
    // stored word, and 6 the last space.
    const struct {
        int mode;
        int position;  // characters before the caret
    } cases[] = {{1, 0}, {2, 12}, {3, 5}, {4, 2}, {5, 2}, {6, 10}};
    folder_.MakeFile(name.toStdString());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Store("System/MoveCaret", 1);
        Store("System/CaretSet", c.mode);
        Store("System/CaretWord", QStringLiteral("_"));
        // Four bytes reach into the second character of the UTF-8 name: the caret passes it.
        Store("System/CaretCount", 4);
        // The four bytes stored above cover the three of 写 and one of 真; as 真 is not split, they
        // give position 2. Each case starts a new window because the settings must be in place
        // before it.
        auto form = Start();
        QTest::keyClick(List(*form), Qt::Key_F2);
        QLineEdit* editor = Editor(*form);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->cursorPosition(), c.position);
        // A selection would be replaced by the first key typed, and the caret's place would be
        // lost.
        EXPECT_FALSE(editor->hasSelectedText());
    }
}

TEST_F(HandRenameTest, TheRememberedCaretFollowsTheLastEdit) {
    folder_.MakeFile("abcdef.txt");
    folder_.MakeFile("abcxyz.txt");
    Store("System/MoveCaret", 1);
    Store("System/CaretSet", 0);
    auto form = Start();
    QTest::keyClick(List(*form), Qt::Key_F2);
    QLineEdit* editor = Editor(*form);
    ASSERT_NE(editor, nullptr);
    // Position 3 lies after "abc", where the two names part. The text is left as it is, so the
    // test depends on the caret alone.
    editor->setCursorPosition(3);
    // Press and release are sent by hand because TypeAndEnter would retype the text and move the
    // caret.
    QTest::keyPress(editor, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !List(*form)->Editing(); }));
    QTest::keyRelease(List(*form), Qt::Key_Return);
    // No wait is needed: the release just sent has opened the next editor. An unchanged name
    // therefore moves on to the next row just as a changed one does.
    ASSERT_TRUE(List(*form)->Editing());
    EXPECT_EQ(Editor(*form)->text(), QStringLiteral("abcxyz.txt"));
    EXPECT_EQ(Editor(*form)->cursorPosition(), 3);
}

TEST_F(HandRenameTest, TheListMenuTogglesTheCaretRule) {
    auto form = Start();
    auto* toggle = form->findChild<QAction*>(QStringLiteral("P_CaretOnOff"));
    // SetUp removed the settings, so the caret rule is off, which is its default.
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(toggle->isChecked());
}

TEST_F(HandRenameTest, AFolderRenamedInTheListOrTheTreeKeepsTheTreeTrue) {
    folder_.MakeFolder("sub/inner");
    folder_.MakeFile("file.txt");
    auto form = Start();
    auto* tree = form->findChild<FolderTree*>(QStringLiteral("TreeView"));
    const std::string top = folder_.Path();
    auto noRecordUnder = [&](const std::string& path) {
        for (const FolderNode& record : tree->Records()) {
            // Matches the folder itself and all below it. The added slash keeps a neighbour out:
            // for /sub, the path /sub/inner matches but /sub2 does not.
            if (record.path == path || record.path.rfind(path + "/", 0) == 0) {
                return false;
            }
        }
        return true;
    };

    Select(*form, RowOf(*form, "sub"));
    QTest::keyClick(List(*form), Qt::Key_F2);
    TypeAndEnter(*form, QStringLiteral("renamed"));
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::is_directory(top + "/renamed/inner"); }));
    EXPECT_TRUE(noRecordUnder(top + "/sub"));

    // Going into inner and back out makes it the latest entry in the folder history, under its
    // path of that moment. The rename of its parent must then change that entry.
    ASSERT_TRUE(form->OpenFolder(top + "/renamed/inner"));
    ASSERT_TRUE(form->OpenFolder(top + "/renamed"));
    RenameTreeNode(tree, QStringLiteral("moved"));
    // The list was showing the renamed folder, so it has to follow to the new path.
    ASSERT_TRUE(WaitFor([&] { return form->ListedFolder() == top + "/moved"; }));
    EXPECT_TRUE(std::filesystem::is_directory(top + "/moved/inner"));
    EXPECT_TRUE(noRecordUnder(top + "/renamed"));
    EXPECT_EQ(tree->SelectedPath(), top + "/moved");
    // The folder history goes back to where the folder now is.
    QMenu* back = form->findChild<QToolButton*>(QStringLiteral("ToolButton_BackFolder"))->menu();
    // The menu is filled when it is about to show; sending the signal fills it without opening it.
    emit back->aboutToShow();
    ASSERT_FALSE(back->actions().isEmpty());
    EXPECT_EQ(back->actions().front()->toolTip().toStdString(), top + "/moved/inner");
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("Edit_FullPath"))->text(),
              QString::fromStdString(top + "/moved"));
    // Folder renames in the tree are not recorded.
    EXPECT_EQ(UndoCaption(*form), QStringLiteral("戻す(1)"));
}

TEST_F(HandRenameTest, OneByOneRenamesTheSelectionAsOneChange) {
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) {
        folder_.MakeFile(name);
    }
    auto form = Start();
    form->SelectAllRows();
    ASSERT_TRUE(WaitFor([&] { return List(*form)->SelectedCount() == 5; }));
    // Four answers serve five entries: a.txt becomes new.txt, b.txt is skipped, c.txt becomes
    // 写真.txt, and the last button, pressed at d.txt, passes over e.txt too.
    AnswerOneByOne({Type(QStringLiteral("new")), Press("Button_Skip"),
                    Compose(QStringLiteral("写真")), Press("Button_AllSkip")},
                   form.get());
    // Returns only when the one-by-one window is done, so the folder can be checked without
    // waiting.
    form->findChild<QAction*>(QStringLiteral("M_Rename"))->trigger();
    EXPECT_EQ(Entries(), (Names{"b.txt", "d.txt", "e.txt", "new.txt", "写真.txt"}));
    // Two files were renamed but one change is counted, and the single undo below brings both
    // names back.
    EXPECT_EQ(UndoCaption(*form), QStringLiteral("戻す(1)"));
    EXPECT_TRUE(dialogs_.messages.empty());

    Undo(*form);
    EXPECT_EQ(Entries(), (Names{"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}));
}

TEST_F(HandRenameTest, OneByOneNeverReplacesANameTakenMeanwhile) {
    folder_.MakeFile("old.txt", 0, "old");
    folder_.MakeFile("taken.txt", 0, "taken");
    auto form = Start();
    Select(*form, RowOf(*form, "old.txt"));
    // Sets the text and presses the button directly instead of sending keys, so the name reaches
    // the check as it is. It gets its extension first and becomes taken.txt.
    AnswerOneByOne({[](QDialog& dialog) {
                       Input(dialog)->setText(QStringLiteral("taken"));
                       dialog.findChild<QAbstractButton*>(QStringLiteral("Button_OK"))->click();
                   }},
                   form.get());
    form->findChild<QAction*>(QStringLiteral("P_Rename"))->trigger();
    // Another program makes the name while the window asks.
    Select(*form, RowOf(*form, "old.txt"));
    AnswerOneByOne({[this](QDialog& dialog) {
                       // Made only while the window is open, so the rows listed earlier cannot
                       // show that the name is taken.
                       folder_.MakeFile("late.txt", 0, "theirs");
                       Input(dialog)->setText(QStringLiteral("late"));
                       dialog.findChild<QAbstractButton*>(QStringLiteral("Button_OK"))->click();
                   }},
                   form.get());
    form->findChild<QAction*>(QStringLiteral("M_Rename"))->trigger();

    // The two messages come in the order of the attempts, one from each menu entry.
    EXPECT_EQ(
        dialogs_.MessageTexts(),
        (QStringList{QStringLiteral("taken.txt > 同ファイル名が存在しました。\nスキップします。"),
                     QStringLiteral("late.txt > 同ファイル名が存在しました。\nスキップします。")}));
    EXPECT_EQ(Entries(), (Names{"late.txt", "old.txt", "taken.txt"}));
    std::ifstream late(folder_.Path() + "/late.txt");
    // The other program's text is still there, so the rename did not write over its file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(late), {}), "theirs");
    EXPECT_EQ(UndoCaption(*form), QStringLiteral("戻す(0)"));
}

TEST_F(HandRenameTest, AFailedRenameSaysItsTrueCause) {
    folder_.MakeFile("a.txt");
    folder_.MakeFile("first.txt");
    folder_.MakeFolder("sub");
    auto form = Start();
    // A first rename makes today's history file.
    Select(*form, RowOf(*form, "first.txt"));
    QTest::keyClick(List(*form), Qt::Key_F2);
    TypeAndEnter(*form, QStringLiteral("done"));
    ASSERT_TRUE(WaitFor([&] { return UndoCaption(*form) == QStringLiteral("戻す(1)"); }));
    std::vector<std::string> historyFiles;
    std::string history;
    // Today's history can have more than one possible path. The fault is given all of them, but
    // only one that exists can be opened for the probe below.
    for (const auto& file : velmor::testing::TodaysHistoryFiles(platform::UserDataFolder())) {
        historyFiles.push_back(file.string());
        if (std::filesystem::exists(file)) {
            history = file.string();
        }
    }
    ASSERT_FALSE(history.empty());
    // O_PATH is enough to name the folder in renameat2 and asks for no right to read it.
    const int folderFd = open(folder_.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int historyFd = open(history.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(folderFd, 0);
    ASSERT_GE(historyFd, 0);

    const QString historyRefused =
        QStringLiteral("変更履歴を書き込めませんでした。\nファイル名の変更は行いません。\n\n") +
        QString::fromStdString(platform::UserDataFolder()) + QStringLiteral("\n");
    const QString renameRefused =
        QStringLiteral("a.txt\n\nファイル名を変更することが出来ませんでした。\n");
    const QString folderRenameRefused = QStringLiteral("\n\nフォルダ名の変更に失敗しました。\n");
    const struct {
        const char* name;
        const char* call;  // where the system fails
        const char* errorName;
        int error;
    } cases[] = {
        {"the history file's disk full", "write", "ENOSPC", ENOSPC},
        {"the history file's disk failing", "write", "EIO", EIO},
        {"the folder's disk full", "renameat2", "ENOSPC", ENOSPC},
        {"the folder's quota used up", "renameat2", "EDQUOT", EDQUOT},
        {"the folder's disk failing", "renameat2", "EIO", EIO},
    };
    for (const auto& c : cases) {
        const bool inHistory = std::strcmp(c.call, "write") == 0;
        // A call of the kind that fails, where it fails, that changes nothing when it does not.
        const std::function<bool()> injected = [&] {
            const bool failed =
                inHistory ? write(historyFd, "", 0) < 0
                          : renameat2(folderFd, "none", folderFd, "none2", RENAME_NOREPLACE) < 0 &&
                                errno != ENOENT;
            return failed && errno == c.error;
        };
        // The system's own text for the error must end the message, so each case expects a
        // different reason.
        const QString reason = QString::fromLocal8Bit(std::strerror(c.error));
        enum class Way { InPlace, OneByOne, Tree };
        for (const Way way : {Way::InPlace, Way::OneByOne, Way::Tree}) {
            // The tree's renames are not recorded.
            if (way == Way::Tree && inHistory) {
                continue;
            }
            SCOPED_TRACE(std::string(c.name) + (way == Way::InPlace    ? ", in place"
                                                : way == Way::OneByOne ? ", one by one"
                                                                       : ", in the tree"));
            dialogs_.messages.clear();
            auto* tree = form->findChild<FolderTree*>(QStringLiteral("TreeView"));
            if (way == Way::Tree) {
                // Opening the folder makes it the tree's selected node, the one that F2 renames.
                ASSERT_TRUE(form->OpenFolder(folder_.Path() + "/sub"));
                tree->setFocus();
            } else {
                Select(*form, RowOf(*form, "a.txt"));
            }
            {
                // The fault is kept to this block, so that the checks after it and the preparation
                // of the next round run without it.
                const velmor::testing::InjectedFault fault(
                    c.call, c.errorName,
                    inHistory ? historyFiles : std::vector<std::string>{folder_.Path()}, injected);
                if (!fault.Active()) {
                    // The skip ends the whole test at once, not just this case.
                    GTEST_SKIP() << "strace cannot trace this process";
                }
                if (way == Way::OneByOne) {
                    AnswerOneByOne({Type(QStringLiteral("b"))}, form.get());
                    form->findChild<QAction*>(QStringLiteral("M_Rename"))->trigger();
                } else if (way == Way::InPlace) {
                    QTest::keyClick(List(*form), Qt::Key_F2);
                    TypeAndEnter(*form, QStringLiteral("b"));
                } else {
                    RenameTreeNode(tree, QStringLiteral("moved"));
                }
                // Waited for inside the block: a rename in place is handled from the event queue,
                // and it must meet the fault while that is still active.
                ASSERT_TRUE(WaitFor([&] { return !dialogs_.messages.empty(); }));
            }
            const QString expected = inHistory          ? historyRefused + reason
                                     : way == Way::Tree ? folderRenameRefused + reason
                                                        : renameRefused + reason;
            // Comparing the whole list also checks that the failure is told once and not repeated.
            EXPECT_EQ(dialogs_.MessageTexts(), QStringList{expected});
            EXPECT_EQ(Entries(), (Names{"a.txt", "done.txt", "sub"}));
            // The one change is the rename of first.txt; a failed rename must leave no record
            // behind, whichever call failed.
            EXPECT_EQ(UndoCaption(*form), QStringLiteral("戻す(1)"));
            if (way == Way::Tree) {
                // The list still shows sub; the next case needs the row of a.txt again.
                ASSERT_TRUE(form->OpenFolder(folder_.Path()));
            }
        }
    }
    close(folderFd);
    close(historyFd);
}

TEST_F(HandRenameTest, AHistoryFileNoVelmorWroteIsReportedAndRenamesNothing) {
    folder_.MakeFile("a.txt");
    // A billion records in a file of a few bytes.
    std::filesystem::create_directories(platform::UserDataFolder());
    // Every possible path of today's history gets the text, so whichever the window reads is the
    // damaged one. Binary mode keeps the line ends as written.
    for (const auto& file : velmor::testing::TodaysHistoryFiles(platform::UserDataFolder())) {
        std::ofstream(file, std::ios::binary)
            << "#Velmor history 2\r\n+" + folder_.Path() + "\r\n/\ta.txt\t\ta.doc\r\n!\r\n"
            << "=1000000000 19\r\n";
    }
    auto form = Start();
    QTest::keyClick(List(*form), Qt::Key_F2);
    TypeAndEnter(*form, QStringLiteral("b"));
    // The start has already reported the file once, so the second message marks the end of the
    // rename attempt.
    ASSERT_TRUE(WaitFor([&] { return dialogs_.messages.size() == 2; }));
    // Told at the start and at the rename.
    const QString unreadable =
        QStringLiteral("変更履歴を読み込めませんでした。\n\n") +
        QString::fromStdString(platform::UserDataFolder()) +
        QStringLiteral("\n今日の変更履歴ファイルが壊れているか、Velmor 以外で書かれています。");
    EXPECT_EQ(dialogs_.MessageTexts(), (QStringList{unreadable, unreadable}));
    // "b" was free, so only the unreadable history can have held the rename back: without a record
    // no file is touched.
    EXPECT_EQ(Entries(), Names{"a.txt"});
    EXPECT_EQ(UndoCaption(*form), QStringLiteral("戻す(0)"));
}

// Pictures of the list's name editor and of the one-by-one window for a look by eye.
TEST_F(HandRenameTest, Screenshots) {
    const QString folder = qEnvironmentVariable("VELMOR_SCREENSHOT_DIR");
    // An ordinary run names no folder and skips the test, so nothing is written outside the
    // temporary folder.
    if (folder.isEmpty()) {
        GTEST_SKIP() << "set VELMOR_SCREENSHOT_DIR to a folder to write the pictures";
    }
    for (const char* name : {"旅行の写真_001.jpg", "書類 2009年5月.txt", "報告書（最終版）.docx"}) {
        folder_.MakeFile(name);
    }
    Store("System/MoveCaret", 1);
    // Mode 3 sets the caret before the stored word, so in 旅行の写真_001.jpg the picture shows it after
    // the fifth character.
    Store("System/CaretSet", 3);
    Store("System/CaretWord", QStringLiteral("_"));
    auto form = Start();
    form->resize(900, 500);
    Select(*form, RowOf(*form, "旅行の写真_001.jpg"));
    QTest::keyClick(List(*form), Qt::Key_F2);
    ASSERT_NE(Editor(*form), nullptr);
    // grab() renders the widget itself, so the picture does not depend on what lies over the
    // window on the screen.
    EXPECT_TRUE(form->grab().save(folder + QStringLiteral("/list-name-editor.png")));
    QTest::keyClick(Editor(*form), Qt::Key_Escape);
    // The editor has to be closed before the rows are selected for the one-by-one window.
    ASSERT_TRUE(WaitFor([&] { return !List(*form)->Editing(); }));

    form->SelectAllRows();
    AnswerOneByOne(
        {[&](QDialog& dialog) {
            QTest::keyClicks(Input(dialog), QStringLiteral("x"));
            EXPECT_TRUE(dialog.grab().save(folder + QStringLiteral("/one-by-one.png")));
            // One answer is enough for the three rows: this button ends the round, and the "x"
            // typed for the picture renames nothing.
            dialog.findChild<QAbstractButton*>(QStringLiteral("Button_AllSkip"))->click();
        }},
        form.get());
    form->findChild<QAction*>(QStringLiteral("M_Rename"))->trigger();
}

}  // namespace
}  // namespace velmor::app
