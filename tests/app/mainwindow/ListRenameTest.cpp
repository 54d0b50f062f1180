// The list rename and the fixed list in the main window, driven as a user drives them: the list
// button's pop-up and dialog, a list file, the File menu's fixed-list entries and the pop-up of a
// double-click on an input box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/ListRenameDialog.h"
#include "app/mainwindow/MainWindow.h"
#include "app/settings/SettingsStore.h"
#include "app/support/RecordingDialogs.h"
#include "app/support/WaitFor.h"
#include "execute/FixedList.h"
#include "platform/DataFiles.h"
#include "support/TempFolder.h"

namespace velmor::app {
namespace {

using testing::RecordingDialogs;
using testing::TempFolder;
using testing::WaitFor;

/// Takes the URLs that would go to the desktop's applications.
class OpenedUrls : public QObject {
    Q_OBJECT
  public:
    // Qt looks the handler up by the string "Open", so the slot has to keep that name, stay a slot
    // and take a QUrl.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    // Taken back before the object goes, or QDesktopServices would keep a handler that points at a
    // destroyed test fixture.
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;

  public slots:
    void Open(const QUrl& url) { urls << url; }
};

/// Runs act on the modal window named dialog as soon as it shows; act closes it.
void WhenModalShows(const QString& dialog, std::function<void(QDialog&)> act) {
    // On the heap without a parent, because this function returns before the dialog exists. Call
    // it before the step that opens the dialog: that step blocks in the dialog's own event loop,
    // and the timer fires inside it.
    auto* timer = new QTimer;
    timer->setInterval(20);
    // Captured by value, since the parameters are gone by the time the timer fires.
    QObject::connect(timer, &QTimer::timeout, [timer, dialog, act] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal != nullptr && modal->objectName() == dialog) {
            // Stopped before act runs: act may spin the event loop in WaitFor, and another tick
            // would find the same dialog and start act again. The timer is deleted later because
            // its own signal is still being handled.
            timer->stop();
            timer->deleteLater();
            act(*modal);
        }
    });
    timer->start();
}

// The named button must exist in dialog, as the result of findChild is used at once. click() does
// nothing on a disabled button, so the dialog would then stay open.
void Press(QDialog& dialog, const char* button) {
    dialog.findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
}

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

/// The texts of menu's entries, "-" for a separator, a submenu by its title.
QStringList EntryTexts(const QMenu& menu) {
    QStringList texts;
    // A submenu is in this list through its own action, whose text is the title. Texts come back
    // raw, with a doubled "&" and with the TAB before a command.
    for (const QAction* action : menu.actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

// Compares the raw action text exactly and does not look into submenus; for an entry of a submenu
// pass that submenu. A miss is recorded with the entries that are there and gives null, since a
// function with a result cannot use ASSERT.
QAction* Entry(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    ADD_FAILURE() << "no entry " << text.toStdString() << " in "
                  << EntryTexts(menu).join(QStringLiteral(" | ")).toStdString();
    return nullptr;
}

// The main window is a local of each test, not a member, so it is destroyed before dialogs_, which
// it holds by pointer, and before the folder it lists.
class ListRenameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The window keeps settings in this file when it closes, such as the clipboard switch of
        // the list dialog, so one test would otherwise change the start of the next. A file or
        // folder that does not exist is no error here.
        QFile::remove(SettingsFilePath());
        std::filesystem::remove_all(platform::UserDataFolder());
        // The list dialog may fill itself from the clipboard, so text left there by an earlier
        // test would show up in it.
        QApplication::clipboard()->clear();
    }

    // Files, settings and a fixed list that the window should find at its start must be in place
    // before this call.
    std::unique_ptr<MainWindow> Start() {
        auto form = std::make_unique<MainWindow>(MainWindowOptions{{folder_.Path()}, &dialogs_});
        form->show();
        EXPECT_TRUE(WaitFor([&] { return form->Started(); }));
        return form;
    }

    /// Clicks the list button and chooses entry of its pop-up.
    static void ChooseListEntry(MainWindow& form, const char* entry) {
        form.findChild<QAbstractButton*>(QStringLiteral("SpeedButton_List"))->click();
        auto* menu = form.findChild<QMenu*>(QStringLiteral("PMenu_ListLoad"));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
        // The action is looked up on the window by its object name, so the text of the entry does
        // not matter here.
        QAction* action = form.findChild<QAction*>(QString::fromLatin1(entry));
        // Hidden first, as a real choice closes the pop-up before its action runs. trigger() comes
        // last because for "P_ListText" it returns only after the dialog has been closed.
        menu->hide();
        action->trigger();
    }

    /// "テキスト入力" with lines typed over whatever the dialog shows, then OK.
    static void EnterLines(MainWindow& form, const QString& lines) {
        // Set up before the entry is chosen, because ChooseListEntry does not return while the
        // dialog is open.
        WhenModalShows(QStringLiteral("TLRenameForm"), [lines](QDialog& dialog) {
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo"))->setPlainText(lines);
            Press(dialog, "BitBtn_OK");
        });
        ChooseListEntry(form, "P_ListText");
    }

    /// Double-clicks box and gives the pop-up that opens.
    static QMenu* DoubleClick(QWidget* box) {
        // In a combo box the inner line edit receives the mouse, so the click has to go there; the
        // pop-up is still searched for below the box itself.
        auto* combo = qobject_cast<QComboBox*>(box);
        QWidget* target = combo != nullptr ? combo->lineEdit() : box;
        QTest::mouseDClick(target, Qt::LeftButton);
        QMenu* shown = nullptr;
        // A pop-up closed before is gone only once the event loop has deleted it.
        EXPECT_TRUE(WaitFor([&] {
            for (QMenu* menu : box->findChildren<QMenu*>(QStringLiteral("PMenu_Clear"))) {
                if (menu->isVisible()) {
                    shown = menu;
                }
            }
            return shown != nullptr;
        }));
        // Null when no pop-up became visible in time; the failure is already recorded, and callers
        // assert on the pointer before they use it.
        return shown;
    }

    // SetUp removes the user data folder, so it is created here first. A window that is already
    // running sees the new text after "M_SListReload".
    void MakeFixedList(const std::string& text) {
        std::filesystem::create_directories(platform::UserDataFolder());
        ASSERT_EQ(platform::ReplaceFile(execute::FixedListPath(platform::UserDataFolder()), text),
                  0);
    }

    // Stands in for the message and file windows: files holds the answers to give, fileWindows and
    // messages hold what the window asked and said.
    RecordingDialogs dialogs_;
    TempFolder folder_;
    // Catches file URLs for the whole test, so that opening the fixed list starts no editor on the
    // desktop.
    OpenedUrls opened_;
};

TEST_F(ListRenameTest, TypedLinesGiveTheNewNamesAndExecuteRenames) {
    folder_.MakeFile("HOLIDAY.JPG");
    folder_.MakeFile("c.txt");
    folder_.MakeFile("one/a.txt");
    folder_.MakeFile("two/a.txt");
    auto form = Start();
    form->findChild<QAbstractButton*>(QStringLiteral("SpeedButton_OneLowDir"))->click();
    // Six rows are the four files plus the folders "one" and "two".
    ASSERT_TRUE(WaitFor([&] { return form->Rows().size() == 6u; }));

    // names lists just the rows a case checks; an empty new name means that the row must have
    // none.
    struct Case {
        const char* name;
        const char* lines;
        std::vector<std::pair<const char*, const char*>> names;  ///< relative path, name, new
    };
    // The cases run one after another in the same window. In the last one the commented line is
    // skipped, "c.txt" first gets "first", "none.txt" has no row, and "C.TXT" finds the same row
    // again and leaves "second". In the third the line is cut at its first TAB, so "d.txt", the
    // second TAB and "x" together are the new name.
    const std::vector<Case> cases = {
        {"letter case is ignored",
         "holiday.jpg\t2009_holiday.jpg",
         {{"HOLIDAY.JPG", "2009_holiday.jpg"}}},
        {"only the first a.txt in list order",
         "a.txt\tb.txt",
         {{"/one/a.txt", "b.txt"}, {"/two/a.txt", ""}}},
        {"a TAB inside the new name is kept", "c.txt\td.txt\tx", {{"c.txt", "d.txt\tx"}}},
        {"a later line wins, comments and unknown names are passed over",
         "// c.txt\tno\r\nc.txt\tfirst\r\nnone.txt\tz\r\nC.TXT\tsecond\r\n",
         {{"c.txt", "second"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnterLines(*form, Text(c.lines));
        for (const auto& [where, newName] : c.names) {
            // Without this flag a misspelt path in the table would match no row, and the case
            // would pass without checking anything.
            bool found = false;
            for (const FileEntry& row : form->Rows()) {
                // A path such as "/one/a.txt" tells the two files named a.txt apart; a bare name
                // is enough where it is unique.
                if (row.relativePath + "/" + row.name == where || row.name == where) {
                    EXPECT_EQ(row.newName, newName) << where;
                    found = true;
                }
            }
            EXPECT_TRUE(found) << where;
        }
        // OK selects the whole list, including rows that no line names.
        for (const FileEntry& row : form->Rows()) {
            EXPECT_TRUE(row.selected) << row.name;
        }
    }

    // These lines do not name "one/a.txt", which got "b.txt" in the second case. That it still
    // exists after the rename shows that names from an earlier list are not carried along.
    EnterLines(*form, Text("HOLIDAY.JPG\tsunrise.jpg\nc.txt\tbeach.txt\n"));
    form->ExecuteCommand();
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() + "/sunrise.jpg"));
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() + "/beach.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() + "/one/a.txt"));
    EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(ListRenameTest, NoPendingPassRecomputesTheWrittenNamesInFastMode) {
    {
        // The inner block destroys the QSettings object, which writes the value to the file before
        // the window reads it.
        QSettings store(SettingsFilePath(), QSettings::IniFormat);
        store.setValue(QStringLiteral("Velmor/FlexModeLimit"), 1);
    }
    folder_.MakeFile("a.txt");
    folder_.MakeFile("b.txt");
    auto form = Start();
    // Two files against a limit of 1 put the window into fast mode; without that the checks below
    // would prove nothing.
    ASSERT_TRUE(form->FastMode());
    EnterLines(*form, Text("a.txt\tx.txt\nb.txt\ty.txt"));
    // Whatever the selection left waiting for an idle moment runs now, if anything does.
    QCoreApplication::processEvents();
    // A second round gives work that the first one queued its turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Rows()[0].newName, "x.txt");
    EXPECT_EQ(form->Rows()[1].newName, "y.txt");
}

TEST_F(ListRenameTest, TheDialogSitsOnTheWindowReadsTheClipboardAndChecksTheLines) {
    folder_.MakeFile("a.txt");
    folder_.MakeFile("b.txt");
    auto form = Start();
    form->resize(900, 700);
    // One line of each kind: a name with a row, a name without one, and a line without a TAB.
    QApplication::clipboard()->setText(Text("a.txt\tx.txt\nmissing.txt\ty\nno tab here\n"));
    const QRect frame = form->frameGeometry();
    // The expectations sit in a callback, so a dialog that never showed would let them pass
    // unseen; the flag is asserted afterwards.
    bool checked = false;
    // Capturing by reference is fine here, as ChooseListEntry returns after the dialog is closed
    // and the locals are still alive.
    WhenModalShows(QStringLiteral("TLRenameForm"), [&](QDialog& dialog) {
        checked = true;
        auto* memo = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
        auto* clipboard = dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox_Clipboard"));
        EXPECT_EQ(dialog.windowTitle(), Text("リストリネーム フォーム"));
        EXPECT_EQ(dialog.pos(), frame.topLeft() + QPoint(10, 10));
        // For a window of 900 by 700 without a frame this gives 450 by 350, so both halves lie
        // above the minimum of 320 by 330.
        EXPECT_EQ(dialog.width(), std::max(320, frame.width() / 2));
        EXPECT_EQ(dialog.height(), std::max(330, frame.height() / 2));
        // The focus arrives once the window system has activated the dialog.
        auto* ok = dialog.findChild<QAbstractButton*>(QStringLiteral("BitBtn_OK"));
        EXPECT_TRUE(WaitFor([ok] { return ok->hasFocus(); }));
        EXPECT_EQ(memo->toPlainText(), QApplication::clipboard()->text());
        EXPECT_TRUE(clipboard->isChecked());
        // The cast relies on the object name that WhenModalShows has compared: "TLRenameForm" is
        // the ListRenameDialog.
        auto* listing = static_cast<ListRenameDialog*>(&dialog);
        EXPECT_EQ(listing->MatchText(), Text("一致する行: 1　一致しない行: 2"));
        // An unmatched line is shown by its old name alone, and a line without a TAB is shown
        // whole with a note.
        EXPECT_EQ(listing->UnmatchedLines(),
                  QStringList({Text("missing.txt"), Text("no tab here（タブなし）")}));

        // Typing follows: a line that now finds its row leaves the list.
        memo->setFocus();
        // Selects the old text so that the typed characters replace it.
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(memo->textCursor().selectedText().size(), memo->toPlainText().size());
        QTest::keyClicks(memo, QStringLiteral("b.txt"));
        // The TAB must land in the text and not move the focus: otherwise the line would read
        // "b.txty.txt" and match no row.
        QTest::keyClick(memo, Qt::Key_Tab);
        QTest::keyClicks(memo, QStringLiteral("y.txt"));
        // Waits because the count may follow the typing with a delay. With nothing unmatched the
        // second half of the text is left out.
        EXPECT_TRUE(WaitFor([&] { return listing->MatchText() == Text("一致する行: 1"); }));
        EXPECT_TRUE(listing->UnmatchedLines().isEmpty());

        // Switched off and then cancelled, to show that Cancel drops the names but not the switch.
        clipboard->setChecked(false);
        Press(dialog, "BitBtn_Cancel");
    });
    ChooseListEntry(*form, "P_ListText");
    ASSERT_TRUE(checked);
    // Cancelled: no names; the dialog's switch is kept, so the clipboard is not read again.
    EXPECT_EQ(form->Rows()[0].newName, "");
    // The clipboard still holds the three lines, so an empty text box proves that it was not read.
    WhenModalShows(QStringLiteral("TLRenameForm"), [&](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo"))->toPlainText(),
                  QString());
        EXPECT_FALSE(
            dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox_Clipboard"))->isChecked());
        Press(dialog, "BitBtn_Cancel");
    });
    ChooseListEntry(*form, "P_ListText");
    // Closing the window writes the settings; a new store then reads the switch back from the
    // file.
    form->close();
    EXPECT_FALSE(SettingsStore().Read(QSize(1024, 768)).listRenameFromClipboard);
}

TEST_F(ListRenameTest, AListFileChoosesTheListRuleAndGivesTheNewNames) {
    TempFolder lists;
    const std::string listFile = lists.MakeFile("names.txt", 0, "a.txt\tfrom file.txt\r\n");
    // Started while folder_ is still empty, so this window has no rows.
    auto empty = Start();
    // An empty list: the file chosen is not read.
    dialogs_.files.push_back(listFile);
    ChooseListEntry(*empty, "P_ListFile");
    // The file window does open even for an empty list, and with no earlier list it starts in the
    // user data folder.
    ASSERT_EQ(dialogs_.fileWindows.size(), 1u);
    EXPECT_EQ(dialogs_.fileWindows[0].first, Text("ファイルオープン"));
    EXPECT_EQ(dialogs_.fileWindows[0].second, platform::UserDataFolder());
    EXPECT_FALSE(empty->findChild<QRadioButton*>(QStringLiteral("RButton_Rule52"))->isChecked());
    empty->close();
    empty.reset();

    folder_.MakeFile("a.txt");
    folder_.MakeFile("b.txt");
    auto form = Start();
    // Cleared so that the indexes below count from the second window's first choice.
    dialogs_.fileWindows.clear();
    dialogs_.files.push_back(listFile);
    ChooseListEntry(*form, "P_ListFile");
    // Picking a list file also switches the rename rule to the list rule.
    EXPECT_TRUE(form->findChild<QRadioButton*>(QStringLiteral("RButton_Rule52"))->isChecked());
    EXPECT_EQ(form->Rows()[0].newName, "from file.txt");
    EXPECT_EQ(form->Rows()[1].newName, "");
    // The next file window starts in the folder of the last list.
    ChooseListEntry(*form, "P_ListFile");
    ASSERT_EQ(dialogs_.fileWindows.size(), 2u);
    EXPECT_EQ(dialogs_.fileWindows[1].second, lists.Path());
}

TEST_F(ListRenameTest, TheFileMenuCreatesLoadsAndOpensTheFixedList) {
    folder_.MakeFile("a.txt");
    auto form = Start();
    auto* edit = form->findChild<QAction*>(QStringLiteral("M_SListEdit"));
    // SetUp left no fixed list, so there is nothing to edit and the pop-up has just "クリア", without
    // a separator.
    EXPECT_FALSE(edit->isEnabled());
    auto* aboutLabel = form->findChild<QAbstractButton*>(QStringLiteral("Label_SList"));
    EXPECT_EQ(aboutLabel->text(), Text("StaticList 未登録"));
    auto* box = form->findChild<QComboBox*>(QStringLiteral("CBox_Word"));
    QMenu* menu = DoubleClick(box);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(EntryTexts(*menu), QStringList{Text("クリア")});
    menu->close();

    // One click writes the default text, loads it, tells the user and opens the file, which the
    // checks below take in turn.
    form->findChild<QAction*>(QStringLiteral("M_SListMake"))->trigger();
    const std::string path = execute::FixedListPath(platform::UserDataFolder());
    std::string written;
    ASSERT_EQ(platform::ReadWholeFile(path, written), 0);
    EXPECT_EQ(written, execute::DefaultFixedListText(engine::Scheme::Utf8));
    EXPECT_EQ(dialogs_.MessageTexts(),
              QStringList{Text("固定リストを作成しました。\nリスト変更後は、固定リストの再読込を"
                               "実行して下さい。")});
    ASSERT_EQ(opened_.urls.size(), 1);
    EXPECT_EQ(opened_.urls[0].toLocalFile().toStdString(), path);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(aboutLabel->text(), Text("StaticList 正常読込み"));
    // The second URL comes from this entry; the first came from making the list.
    edit->trigger();
    EXPECT_EQ(opened_.urls.size(), 2);

    // A second time the file the user may have changed stays as it is.
    MakeFixedList("[固定リスト]\r\nmine\r\n");
    form->findChild<QAction*>(QStringLiteral("M_SListMake"))->trigger();
    EXPECT_EQ(dialogs_.MessageTexts().last(),
              Text("固定リストが存在します。\n新しく作成する場合は、ファイルを削除し再起動してから"
                   "実行して下さい。"));
    ASSERT_EQ(platform::ReadWholeFile(path, written), 0);
    EXPECT_EQ(written, "[固定リスト]\r\nmine\r\n");
    // The changed file reaches the pop-up through the reload. Its first line, "[固定リスト]", is a
    // header and gives no entry.
    form->findChild<QAction*>(QStringLiteral("M_SListReload"))->trigger();
    menu = DoubleClick(box);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(EntryTexts(*menu), QStringList({Text("クリア"), QStringLiteral("-"), Text("mine")}));
    menu->close();
}

TEST_F(ListRenameTest, TheDefaultListFillsTheBoxThatWasDoubleClicked) {
    MakeFixedList(execute::DefaultFixedListText(engine::Scheme::Utf8));
    folder_.MakeFile("(a).txt");
    auto form = Start();
    // The new name checked below needs the row selected and the command box switched on, or the
    // chosen command would have no effect on it.
    form->SelectAllRows();
    EXPECT_TRUE(form->findChild<QAction*>(QStringLiteral("M_SListEdit"))->isEnabled());
    auto* commands = form->findChild<QComboBox*>(QStringLiteral("CBox_CExchange"));
    auto* check = form->findChild<QCheckBox*>(QStringLiteral("CheckBox_CExchange"));
    check->setChecked(true);

    QMenu* menu = DoubleClick(commands);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(EntryTexts(*menu).mid(0, 5),
              QStringList({Text("クリア"), QStringLiteral("-"), Text("連続置換"),
                           QStringLiteral("-"), Text("連番(SC)")}));
    QAction* replace = Entry(*menu, Text("連続置換"));
    ASSERT_NE(replace, nullptr);
    QMenu& chained = *replace->menu();
    EXPECT_EQ(EntryTexts(chained).mid(0, 3),
              QStringList({Text(" .>."), QStringLiteral("-"), Text("括弧消去1\t：[>(>{>|]>)>}>")}));
    // Letters counted as numbers use one place up to 26 and two up to 26 + 676 = 702, so 27 and
    // 703 are the first values with two and three places.
    EXPECT_EQ(EntryTexts(*Entry(*menu, Text("英字連番"))->menu()),
              QStringList({Text("1桁開始\t：SC(WSE,1,0,0,文字列)"),
                           Text("2桁開始\t：SC(WSE,27,0,0,文字列)"),
                           Text("3桁開始\t：SC(WSE,703,0,0,文字列)"), QStringLiteral("-"),
                           Text("1桁開始（小）\t：SC(WSe,1,0,0,文字列)"),
                           Text("2桁開始（小）\t：SC(WSe,27,0,0,文字列)"),
                           Text("3桁開始（小）\t：SC(WSe,703,0,0,文字列)")}));
    // The part before the full-width colon is a label; what follows it goes into the box. Applied
    // to "(a).txt" the command takes both brackets away and leaves "a.txt".
    Entry(chained, Text("括弧消去1\t：[>(>{>|]>)>}>"))->trigger();
    EXPECT_EQ(commands->currentText(), Text("[>(>{>|]>)>}>"));
    EXPECT_EQ(form->Rows()[0].newName, "a.txt");

    // The item without a colon gives its whole line, the one with a leading space keeps it.
    auto* word = form->findChild<QComboBox*>(QStringLiteral("CBox_Word"));
    menu = DoubleClick(word);
    ASSERT_NE(menu, nullptr);
    Entry(*Entry(*menu, Text("置換(EX)"))->menu(), Text("EX(置換前,置換後)"))->trigger();
    EXPECT_EQ(word->currentText(), Text("EX(置換前,置換後)"));
    menu = DoubleClick(word);
    ASSERT_NE(menu, nullptr);
    Entry(*Entry(*menu, Text("連続置換"))->menu(), Text(" .>."))->trigger();
    EXPECT_EQ(word->currentText(), Text(" .>."));

    // "クリア" empties the filter box and lists again.
    auto* filter = form->findChild<QLineEdit*>(QStringLiteral("Edit_Ext"));
    menu = DoubleClick(filter);
    ASSERT_NE(menu, nullptr);
    // A top-level entry without a submenu, picked in a plain line edit: its whole text becomes the
    // text of the box.
    Entry(*menu, Text("Velmor"))->trigger();
    EXPECT_EQ(filter->text(), Text("Velmor"));
}

TEST_F(ListRenameTest, AnAmpersandShowsAsItselfAndACountThatIsNoNumberIsNamed) {
    MakeFixedList("[固定リスト]\r\nA&B&C\r\n+2;R&D\r\nx\r\ny\r\n+two;bad\r\nlost\r\n");
    folder_.MakeFile("a.txt");
    auto form = Start();
    // The message appears during the start, before the user has opened a pop-up.
    EXPECT_EQ(dialogs_.MessageTexts(),
              QStringList{Text("固定リストの 6 行目のサブメニューの項目数が数字ではありません。"
                               "\n\n+two;bad\n\nこの行より前の項目だけを読み込みました。")});
    auto* box = form->findChild<QLineEdit*>(QStringLiteral("Edit_ChangeExt"));
    QMenu* menu = DoubleClick(box);
    ASSERT_NE(menu, nullptr);
    // Qt takes a single "&" in a menu text as the mark of a shortcut key, so it is doubled for
    // display; x and y are inside the submenu and do not appear at this level.
    EXPECT_EQ(EntryTexts(*menu),
              QStringList({Text("クリア"), QStringLiteral("-"), Text("A&&B&&C"), Text("R&&D")}));
    Entry(*menu, Text("A&&B&&C"))->trigger();
    // The box gets the text of the list file, with single ampersands.
    EXPECT_EQ(box->text(), Text("A&B&C"));
}

// Pictures of the list window and the fixed-list pop-up with its submenus, for a look by eye.
TEST_F(ListRenameTest, PicturesOfTheListWindowAndTheFixedListMenu) {
    const QString shots = qEnvironmentVariable("VELMOR_SCREENSHOT_DIR");
    // Skipped in a normal run. The folder must already exist, as saving a picture does not create
    // it.
    if (shots.isEmpty()) {
        GTEST_SKIP() << "set VELMOR_SCREENSHOT_DIR to a folder to write the pictures";
    }
    MakeFixedList(execute::DefaultFixedListText(engine::Scheme::Utf8));
    for (const char* name : {"写真_001.jpg", "写真_002.jpg", "旅行メモ.txt"}) {
        folder_.MakeFile(name);
    }
    auto form = Start();
    form->resize(900, 640);
    // Two of the four lines find no row: "写真_003.jpg" was not made, and "旅行メモ" lacks the extension
    // of "旅行メモ.txt". That gives the picture a filled list of unmatched lines.
    QApplication::clipboard()->setText(
        Text("写真_001.jpg\t2009 京都_001.jpg\n写真_002.jpg\t2009 京都_002.jpg\n"
             "写真_003.jpg\t2009 京都_003.jpg\n旅行メモ\tメモ.txt\n"));
    WhenModalShows(QStringLiteral("TLRenameForm"), [&](QDialog& dialog) {
        auto* listing = static_cast<ListRenameDialog*>(&dialog);
        // Waits for both unmatched lines, so that the picture is not taken of a half-filled
        // dialog.
        EXPECT_TRUE(WaitFor([&] { return listing->UnmatchedLines().size() == 2; }));
        EXPECT_TRUE(dialog.grab().save(shots + QStringLiteral("/list-rename.png")));
        Press(dialog, "BitBtn_Cancel");
    });
    ChooseListEntry(*form, "P_ListText");

    QMenu* menu = DoubleClick(form->findChild<QComboBox*>(QStringLiteral("CBox_CExchange")));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->grab().save(shots + QStringLiteral("/fixed-list-menu.png")));
    for (const auto& [title, file] : {std::pair{"連続置換", "/fixed-list-chained.png"},
                                      std::pair{"挿入(IN)", "/fixed-list-insert.png"}}) {
        QMenu* submenu = Entry(*menu, Text(title))->menu();
        // Opened by hand at the right edge of the menu, and closed again before the next one, so
        // that each picture shows a single submenu.
        submenu->popup(menu->geometry().topRight());
        ASSERT_TRUE(WaitFor([submenu] { return submenu->isVisible(); }));
        EXPECT_TRUE(submenu->grab().save(shots + QString::fromLatin1(file)));
        submenu->close();
    }
    menu->close();
}

}  // namespace
}  // namespace velmor::app

#include "ListRenameTest.moc"
