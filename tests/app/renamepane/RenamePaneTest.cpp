// The rename pane: which rule each action chooses, what it tells the window and when, that the
// settings go in and come out unchanged, and that every control fits a narrow pane.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/QtText.h"
#include "app/renamepane/RenamePane.h"

namespace velmor::app {
namespace {

// Every signal of the pane, recorded in the order they came.
struct Recorder {
    // The lambdas keep the address of this recorder, so it must stay in place while the pane can
    // still emit.
    explicit Recorder(RenamePane& pane) {
        QObject::connect(&pane, &RenamePane::SettingsEdited,
                         [this] { events.push_back("edited"); });
        QObject::connect(&pane, &RenamePane::RuleSelected, [this](RuleCode code) {
            events.push_back("rule " + std::to_string(ToInt(code)));
        });
        QObject::connect(&pane, &RenamePane::ExecuteRequested,
                         [this] { events.push_back("execute"); });
        QObject::connect(&pane, &RenamePane::CloseRequested, [this] { events.push_back("close"); });
        QObject::connect(&pane, &RenamePane::DateHelpRequested,
                         [this] { events.push_back("date help"); });
        QObject::connect(&pane, &RenamePane::ListRenameRequested,
                         [this] { events.push_back("list"); });
    }
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

class RenamePaneTest : public ::testing::Test {
  protected:
    // The recorder is a member and is connected before this body runs, so signals sent while the
    // pane is shown are recorded too. EXPECT is used because a fatal ASSERT cannot be used in a
    // constructor.
    RenamePaneTest() {
        pane.resize(175, 560);
        pane.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&pane));
    }

    // A fatal ASSERT needs a function returning void, so a missing child is only reported here and
    // the caller gets null. The reported name tells which control was not found if the test then
    // stops at its use.
    template <typename T>
    T* Find(const char* name) {
        T* child = pane.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QTabWidget* Pages() { return Find<QTabWidget>("PageControl"); }
    // Builds the object name from the code, so 11 finds "RButton_Rule11". The temporary string
    // lives until the call has returned.
    QRadioButton* Radio(int code) {
        return Find<QRadioButton>(("RButton_Rule" + std::to_string(code)).c_str());
    }
    // The page shown, switched to without recording anything.
    void ShowPage(int index) {
        Pages()->setCurrentIndex(index);
        // Switching to another page selects the first rule of that page, and only the record of it
        // is dropped here. The rule itself stays selected, so a test that needs a certain rule
        // must choose it after this call.
        recorder.events.clear();
    }
    // The checked rule radio buttons, by their codes.
    std::vector<int> CheckedRules() {
        // Returns a list instead of one code, so that a test can tell none, one and several
        // checked buttons apart. Radio buttons without the "Tag" property do not choose a rule and
        // are skipped.
        std::vector<int> codes;
        for (QRadioButton* radio : pane.findChildren<QRadioButton*>()) {
            if (radio->property("Tag").isValid() && radio->isChecked()) {
                codes.push_back(radio->property("Tag").toInt());
            }
        }
        return codes;
    }

    // Must stay above the recorder, which is initialized with it: members are built in the order
    // of their declaration.
    RenamePane pane;
    Recorder recorder{pane};
};

TEST_F(RenamePaneTest, ChoosingARadioButtonSelectsItsRule) {
    struct Case {
        const char* name;
        int code;
        int page;
        const char* caption;
    };
    const Case cases[] = {
        {"prefix", 11, 0, "Prefix(前方追加)"},
        {"delete by digits", 23, 0, "開始数字から桁数削除"},
        {"delete from the front", 24, 0, "前から"},
        {"replacement, a button without caption", 31, 0, ""},
        {"lower-case extension", 45, 1, "拡張子を小文字化"},
        {"list", 52, 1, "文字列リストを使う"},
        {"katakana to hiragana", 83, 2, "全角カナをひらがなにする"},
        {"attributes", 92, 3, "属性を変更する"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The button's page has to be in front for the click to reach it. The switch may select a
        // rule itself, which is why its events are cleared before the click.
        ShowPage(c.page);
        QRadioButton* radio = Radio(c.code);
        EXPECT_EQ(radio->text(), FixedText(c.caption));
        QTest::mouseClick(radio, Qt::LeftButton, {},
                          QPoint(radio->width() / 2, radio->height() / 2));
        // The whole list is compared, so the click must give exactly one rule signal and no
        // "edited" beside it.
        EXPECT_EQ(recorder.events, Events{"rule " + std::to_string(c.code)});
        EXPECT_EQ(ToInt(pane.Settings().ruleCode), c.code);
        EXPECT_EQ(CheckedRules(), std::vector<int>{c.code});
        // Clicking it again changes nothing.
        recorder.events.clear();
        QTest::mouseClick(radio, Qt::LeftButton, {},
                          QPoint(radio->width() / 2, radio->height() / 2));
        EXPECT_EQ(recorder.events, Events{});
    }
}

TEST_F(RenamePaneTest, SwitchingThePageSelectsItsFirstRule) {
    struct Case {
        const char* name;
        int page;
        int code;
    };
    // Each row goes to a page other than the one before it, because a click on the current tab
    // switches nothing. The pane starts on Main, so that page can only come last.
    const Case cases[] = {
        {"Sub", 1, 41}, {"Extra", 2, 71}, {"etc...", 3, 91}, {"back to Main", 0, 1}};
    QTabBar* tabs = Pages()->tabBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(c.page).center());
        EXPECT_EQ(Pages()->currentIndex(), c.page);
        EXPECT_EQ(recorder.events, Events{"rule " + std::to_string(c.code)});
        EXPECT_EQ(CheckedRules(), std::vector<int>{c.code});
        recorder.events.clear();
    }
}

TEST_F(RenamePaneTest, TypingAReplacementTextSelectsTheReplacementRuleFirst) {
    for (const char* box : {"CBox_PreChange", "CBox_PostChange"}) {
        SCOPED_TRACE(box);
        // Each round starts from another rule. Without this the second box would find rule 31
        // already chosen by the first, and no rule signal would come.
        Radio(11)->click();
        recorder.events.clear();
        QTest::keyClicks(Find<QComboBox>(box)->lineEdit(), QStringLiteral("ab"));
        // Two letters give two edits but one rule signal. The rule comes before the first
        // "edited", so a listener that reads the settings on that edit already finds the
        // replacement rule; at "b" it is chosen and not announced again.
        EXPECT_EQ(recorder.events, (Events{"rule 31", "edited", "edited"}));
        EXPECT_EQ(pane.Settings().ruleCode, RuleCode::Replace);
    }
    EXPECT_EQ(pane.Settings().replaceFrom, "ab");
    EXPECT_EQ(pane.Settings().replaceTo, "ab");
}

TEST_F(RenamePaneTest, RulesTheProgramSelects) {
    // Opening the layout list chooses the sequence rule.
    Radio(15)->click();
    recorder.events.clear();
    // Rule 15 was chosen just before, so the change to rule 1 can come only from opening the list.
    Find<QComboBox>("CBox_WN")->showPopup();
    EXPECT_EQ(recorder.events, Events{"rule 1"});
    Find<QComboBox>("CBox_WN")->hidePopup();

    // A click into the date pattern chooses the date rule.
    ShowPage(2);
    // Showing page 2 has already selected rule 71, the one expected below. Choosing 81 first makes
    // the click into the pattern a real change.
    Radio(81)->click();
    recorder.events.clear();
    QTest::mouseClick(Find<QLineEdit>("Edit_AddDate"), Qt::LeftButton);
    EXPECT_EQ(recorder.events, Events{"rule 71"});
    EXPECT_EQ(pane.Settings().ruleCode, RuleCode::DateStamp);

    // The program's choice shows the rule's page, which chooses nothing of its own.
    recorder.events.clear();
    pane.SelectRule(RuleCode::LowerCaseExtension);
    EXPECT_EQ(Pages()->currentIndex(), 1);
    // Page 1 selects rule 41 when the user switches to it. Only 45 may appear here, so the page
    // change made by SelectRule must not set off that first-rule choice.
    EXPECT_EQ(recorder.events, Events{"rule 45"});
    EXPECT_EQ(CheckedRules(), std::vector<int>{45});

    // A rule already chosen, or one without a button, is no choice.
    recorder.events.clear();
    pane.SelectRule(RuleCode::LowerCaseExtension);
    // No button exists for 17. The call must leave the earlier rule in place instead of unchecking
    // it, unlike ShowSettings, which takes over such a code.
    pane.SelectRule(static_cast<RuleCode>(17));
    EXPECT_EQ(recorder.events, Events{});
    EXPECT_EQ(pane.Settings().ruleCode, RuleCode::LowerCaseExtension);
}

TEST_F(RenamePaneTest, ShowSettingsChoosesPageAndButtonQuietly) {
    struct Case {
        const char* name;
        int code;
        int pageBefore;
        int page;
        std::vector<int> checked;
    };
    // The code decides the page: 17 opens page 0, 41 page 1, 86 page 2 and 92 page 3, while 150
    // leaves the current page as it is. The page before differs from the expected one except in
    // the row for 150, where staying is the point.
    const Case cases[] = {
        {"a conversion", 86, 0, 2, {86}},
        {"a code without button opens its page with none chosen", 17, 3, 0, {}},
        {"an extension rule", 41, 0, 1, {41}},
        {"attributes", 92, 0, 3, {92}},
        {"a code above 99 keeps the page", 150, 1, 1, {}},
        {"the sequence rule", 1, 2, 0, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts a check mark on a button first, so that the rows expecting no checked button show
        // that ShowSettings removes an old one.
        Radio(12)->click();
        ShowPage(c.pageBefore);
        RenameSettings settings;
        settings.ruleCode = static_cast<RuleCode>(c.code);
        pane.ShowSettings(settings);
        EXPECT_EQ(Pages()->currentIndex(), c.page);
        EXPECT_EQ(CheckedRules(), c.checked);
        // The code comes back even where no button could show it, so it cannot be read from the
        // buttons alone.
        EXPECT_EQ(ToInt(pane.Settings().ruleCode), c.code);
        EXPECT_EQ(recorder.events, Events{});
    }
    // Ties the enum name to the button: the table above uses plain numbers and would not notice if
    // DigitsToAscii stood for another code than 86.
    RenameSettings digitsToAscii;
    digitsToAscii.ruleCode = RuleCode::DigitsToAscii;
    pane.ShowSettings(digitsToAscii);
    EXPECT_TRUE(Find<QRadioButton>("RButton_Rule86")->isChecked());
    EXPECT_EQ(Find<QRadioButton>("RButton_Rule86")->text(), FixedText("数字を半角にする"));
}

// Compares field by field with EXPECT, so one run reports each field that differs. A field added
// to RenameSettings is not compared until it gets a line here.
void ExpectSameSettings(const RenameSettings& actual, const RenameSettings& expected) {
    EXPECT_EQ(actual.ruleCode, expected.ruleCode);
    EXPECT_EQ(actual.sequenceLayout, expected.sequenceLayout);
    EXPECT_EQ(actual.word, expected.word);
    EXPECT_EQ(actual.start, expected.start);
    EXPECT_EQ(actual.digits, expected.digits);
    EXPECT_EQ(actual.insertPosition, expected.insertPosition);
    EXPECT_EQ(actual.increment, expected.increment);
    EXPECT_EQ(actual.deleteWord, expected.deleteWord);
    EXPECT_EQ(actual.replaceFrom, expected.replaceFrom);
    EXPECT_EQ(actual.replaceTo, expected.replaceTo);
    EXPECT_EQ(actual.extension, expected.extension);
    EXPECT_EQ(actual.dateFormat, expected.dateFormat);
    EXPECT_EQ(actual.dateAtEnd, expected.dateAtEnd);
    EXPECT_EQ(actual.lowerCaseExtension, expected.lowerCaseExtension);
    EXPECT_EQ(actual.commandsEnabled, expected.commandsEnabled);
    EXPECT_EQ(actual.commandText, expected.commandText);
    EXPECT_EQ(actual.sameCleared, expected.sameCleared);
}

TEST_F(RenamePaneTest, SettingsComeBackAsTheyWereShown) {
    struct Case {
        const char* name;
        RenameSettings settings;
    };
    RenameSettings changed;
    changed.ruleCode = RuleCode::DeleteThroughWord;
    changed.sequenceLayout = 5;
    changed.word = "写真_";
    changed.start = -12;
    changed.digits = 7;
    changed.insertPosition = 9;
    changed.increment = 3;
    changed.deleteWord = "の";
    changed.replaceFrom = "旧";
    changed.replaceTo = "新";
    changed.extension = "bak";
    changed.dateFormat = "yymmdd-";
    changed.dateAtEnd = true;
    changed.lowerCaseExtension = false;
    changed.commandsEnabled = true;
    changed.commandText = "a>b\r\nSC(WSN,1,3,1,)";
    changed.sameCleared = false;
    // Sets the rule and the four numbers that a row varies and leaves the other fields at their
    // defaults.
    const auto numbers = [](RuleCode ruleCode, int layout, int start, int digits, int insert) {
        RenameSettings settings;
        settings.ruleCode = ruleCode;
        settings.sequenceLayout = layout;
        settings.start = start;
        settings.digits = digits;
        settings.insertPosition = insert;
        return settings;
    };
    // The byte 0xff never occurs in valid UTF-8, and 0x82 cannot begin a character there. Decoding
    // such bytes for display loses them, so the pane must return the original bytes and not the
    // box's text encoded again.
    RenameSettings undecodable;
    undecodable.word = "a\xff";
    undecodable.replaceFrom = "\x82\xa0";
    // The rows share one pane, so each also shows that nothing is left over from the row before.
    // In "codes no control shows", rule 17 and layout 12 have no button or list entry, yet both
    // must come back and not be replaced by a value that can be shown.
    const Case cases[] = {
        {"every field away from its default", changed},
        {"the ends of the number ranges", numbers(RuleCode::Sequence, 8, INT_MIN, 100, 255)},
        {"the other ends", numbers(RuleCode::DigitsToAscii, 0, INT_MAX, 1, 1)},
        {"codes no control shows", numbers(static_cast<RuleCode>(17), 12, 1, 3, 1)},
        {"the defaults", RenameSettings{}},
        {"bytes the scheme cannot decode", undecodable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pane.ShowSettings(c.settings);
        ExpectSameSettings(pane.Settings(), c.settings);
        // Filling the controls must not count as an edit, or loading settings would be reported as
        // a change by the user.
        EXPECT_EQ(recorder.events, Events{});
    }
    // The texts are in their boxes, not only held.
    pane.ShowSettings(changed);
    // Comparing settings alone would also pass if the pane just stored the struct. These checks
    // read the widgets themselves.
    EXPECT_EQ(Find<QComboBox>("CBox_Word")->currentText(), FixedText("写真_"));
    EXPECT_EQ(Find<QComboBox>("CBox_WN")->currentText(),
              FixedText("相対フォルダ名 + 文字列 + 連番"));
    EXPECT_EQ(Find<QSpinBox>("CSpin_Figure")->value(), 7);
    EXPECT_EQ(Find<QLineEdit>("Edit_AddDate")->text(), QStringLiteral("yymmdd-"));
    EXPECT_FALSE(Find<QCheckBox>("CheckBox_ExtLower")->isChecked());

    // The "開始/桁" button resets both numbers with one edit.
    Find<QAbstractButton>("SpeedButton_StartReset")->click();
    EXPECT_EQ(pane.Settings().start, 1);
    EXPECT_EQ(pane.Settings().digits, 3);
    EXPECT_EQ(recorder.events, Events{"edited"});
}

// Builds the event by hand because the QTest key functions have no parameter for auto-repeat.
// sendEvent delivers it before returning, so an event on the stack is enough.
void SendKey(QWidget* target, QEvent::Type type, Qt::Key key, bool autoRepeat) {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(target, &event);
}

TEST_F(RenamePaneTest, AHeldKeyInANumberFieldEditsOnceOnRelease) {
    for (const char* name : {"CSpin_Start", "CSpin_Figure", "CSpin_Ins"}) {
        SCOPED_TRACE(name);
        auto* field = Find<QSpinBox>(name);
        // Setting the value may itself be recorded, so the list is cleared after it and not
        // before.
        field->setValue(5);
        recorder.events.clear();

        // As the system sends a held key: one press, then release and press pairs marked as
        // auto-repeated, then the real release.
        SendKey(field, QEvent::KeyPress, Qt::Key_Up, false);
        for (int i = 0; i < 3; ++i) {
            SendKey(field, QEvent::KeyRelease, Qt::Key_Up, true);
            SendKey(field, QEvent::KeyPress, Qt::Key_Up, true);
        }
        // The value already moves while the key is held, but nothing is reported yet. The releases
        // inside the loop are marked as auto-repeated and must not be taken for the end of the key
        // press.
        EXPECT_GT(field->value(), 5);
        EXPECT_EQ(recorder.events, Events{});
        SendKey(field, QEvent::KeyRelease, Qt::Key_Up, false);
        EXPECT_EQ(recorder.events, Events{"edited"});

        // The arrow button edits at once, before the mouse button is released.
        recorder.events.clear();
        // The position of the arrow depends on the style, so the style is asked for it. The option
        // is filled in by hand because the spin box's own initStyleOption is protected.
        QStyleOptionSpinBox option;
        option.initFrom(field);
        option.subControls = QStyle::SC_All;
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        const QPoint up =
            field->style()
                ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, field)
                .center();
        const int before = field->value();
        QTest::mousePress(field, Qt::LeftButton, {}, up);
        EXPECT_EQ(field->value(), before + 1);
        EXPECT_EQ(recorder.events, Events{"edited"});
        // Ends the press before the next field is tested. A spin box goes on stepping while its
        // arrow is held down.
        QTest::mouseRelease(field, Qt::LeftButton, {}, up);
    }
}

TEST_F(RenamePaneTest, CtrlOrShiftEnterInATextBoxExecutesAndNeverReachesTheBox) {
    struct Case {
        const char* name;
        const char* box;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"Ctrl+Enter in the word box", "CBox_Word", Qt::Key_Return, Qt::ControlModifier},
        {"Shift+Enter", "CBox_Word", Qt::Key_Return, Qt::ShiftModifier},
        {"Ctrl and the keypad's Enter", "CBox_Word", Qt::Key_Enter, Qt::ControlModifier},
        {"the delete word", "CBox_DWord", Qt::Key_Return, Qt::ControlModifier},
        {"replace from", "CBox_PreChange", Qt::Key_Return, Qt::ShiftModifier},
        {"replace to", "CBox_PostChange", Qt::Key_Return, Qt::ControlModifier},
    };
    // Keyboard focus needs an active window, and showing the pane in the fixture only waits for it
    // to be exposed.
    pane.activateWindow();
    // An item that an Enter reaching the box would complete the text to.
    const auto prepare = [](QComboBox* box) {
        // The item differs from the text only in case. Qt's completion of a combo box ignores case
        // by default, so an Enter that got through could turn "abc" into "ABC", and the text check
        // below would show it.
        box->clear();
        box->addItem(QStringLiteral("ABC"));
        box->setEditText(QStringLiteral("abc"));
        box->setFocus();
        // Keys go to the widget that really has the focus, as from a keyboard. If no widget has
        // it, the box itself takes them.
        return QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : box;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = Find<QComboBox>(c.box);
        QWidget* target = prepare(box);
        QSignalSpy returnPressed(box->lineEdit(), &QLineEdit::returnPressed);
        // Comes after prepare, whose changes to the text may be recorded as edits.
        recorder.events.clear();

        QTest::keyPress(target, c.key, c.modifiers);
        // Nothing happens on the press; the request comes with the release. Acting on both would
        // execute twice for one key stroke.
        EXPECT_EQ(recorder.events, Events{});
        QTest::keyRelease(target, c.key, c.modifiers);
        EXPECT_EQ(recorder.events, Events{"execute"});
        EXPECT_EQ(box->currentText(), QStringLiteral("abc"));
        // The box must not see the key at all: its line edit would answer an Enter with
        // returnPressed.
        EXPECT_EQ(returnPressed.count(), 0);
    }

    // Enter alone is the box's own.
    auto* word = Find<QComboBox>("CBox_Word");
    QWidget* target = prepare(word);
    QSignalSpy returnPressed(word->lineEdit(), &QLineEdit::returnPressed);
    recorder.events.clear();
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_EQ(returnPressed.count(), 1);
    // Only "execute" is ruled out. Enter may complete the text here, and an edit reported for that
    // is allowed.
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "execute"), 0);
}

TEST_F(RenamePaneTest, AttributeSwitchesFollowTheThreeStates) {
    using execute::AttributeSwitch;
    // An untouched pane must ask for no change of attributes, so the four switches start at Keep.
    const execute::AttributeSwitches start = pane.AttributeSwitchStates();
    for (AttributeSwitch s : {start.readOnly, start.hidden, start.archive, start.system}) {
        EXPECT_EQ(s, AttributeSwitch::Keep);
    }
    Find<QCheckBox>("CheckBox_ReadOnly")->setCheckState(Qt::Checked);
    // Unchecked is an order to remove the attribute, not the absence of one. The archive box is
    // left alone on purpose to show that it stays at Keep while its neighbours change.
    Find<QCheckBox>("CheckBox_Hidden")->setCheckState(Qt::Unchecked);
    Find<QCheckBox>("CheckBox_System")->setCheckState(Qt::Checked);
    const execute::AttributeSwitches now = pane.AttributeSwitchStates();
    EXPECT_EQ(now.readOnly, AttributeSwitch::Set);
    EXPECT_EQ(now.hidden, AttributeSwitch::Clear);
    EXPECT_EQ(now.archive, AttributeSwitch::Keep);
    EXPECT_EQ(now.system, AttributeSwitch::Set);
    EXPECT_EQ(Find<QCheckBox>("CheckBox_Archive")->toolTip(),
              FixedText("グレー表示だと変更しません"));
}

// At the narrowest, the default and a wider width, every control of every page lies inside its
// page and is as wide and as high as its text needs. VELMOR_SCREENSHOT_DIR=folder saves each page
// as pane-<page>-<width>.png there, to look at.
TEST_F(RenamePaneTest, EveryControlFitsThePaneWidth) {
    // Without the variable the test only measures. The pictures take no part in the result.
    const char* grabFolder = std::getenv("VELMOR_SCREENSHOT_DIR");
    const char* pageNames[] = {"main", "sub", "extra", "etc"};
    for (int width : {160, 175, 240}) {
        pane.resize(width, 560);
        for (int page = 0; page < 4; ++page) {
            SCOPED_TRACE(std::string(pageNames[page]) + " at " + std::to_string(width));
            ShowPage(page);
            // Lets the layout take in the new width and page; measuring before that could read the
            // old sizes.
            QApplication::processEvents();
            // Relies on each page of the tab widget being a QScrollArea. The cast is not checked,
            // so a page of another type would break this test.
            auto* area = static_cast<QScrollArea*>(Pages()->currentWidget());
            QWidget* viewport = area->viewport();
            for (QWidget* child : area->widget()->findChildren<QWidget*>()) {
                // Takes only direct children of the page that would show with it. The inner parts
                // of a control, such as the line edit in a spin box, belong to that control and
                // are not measured.
                if (!child->isVisibleTo(area->widget()) ||
                    child->parentWidget() != area->widget()) {
                    continue;
                }
                const QString name = child->objectName().isEmpty()
                                         ? QString::fromLatin1(child->metaObject()->className())
                                         : child->objectName();
                SCOPED_TRACE(name.toStdString() + " " +
                             child->property("text").toString().toStdString());
                // Mapped to the viewport, the part of the page that can be seen, so a control cut
                // off at the right edge is found even if it fits the wider page widget.
                const QRect box(child->mapTo(viewport, QPoint(0, 0)), child->size());
                EXPECT_GE(box.left(), 0);
                // QRect::right() is the last column inside the rectangle, hence the minus one: in
                // a viewport 150 wide it may be at most 149.
                EXPECT_LE(box.right(), viewport->width() - 1);
                // Text that wraps needs more height when the pane is narrow, so its height is
                // checked for the width it got. Other labels must be as wide as their hint. Those
                // up to 3 pixels high are left out, which covers the separator pictures.
                if (child->hasHeightForWidth()) {
                    EXPECT_GE(child->height(), child->heightForWidth(child->width()));
                } else if (qobject_cast<QLabel*>(child) != nullptr && child->height() > 3) {
                    EXPECT_GE(child->width(), child->sizeHint().width());
                }
            }
            if (grabFolder != nullptr) {
                const QString path = QString::fromLocal8Bit(grabFolder) + QStringLiteral("/pane-") +
                                     QString::fromLatin1(pageNames[page]) + QStringLiteral("-") +
                                     QString::number(width);
                const QPixmap picture = pane.grab();
                picture.save(path + QStringLiteral(".png"));
                // Three times larger, to see single pixels.
                picture.scaled(picture.size() * 3).save(path + QStringLiteral("-x3.png"));
            }
        }
        // Checked once for each width, outside the page loop, and found by name wherever they sit
        // in the pane.
        for (const char* name : {"CheckBox_AutoSelect", "CheckBox_ExtLower", "BitBtn_Execute"}) {
            auto* control = Find<QWidget>(name);
            EXPECT_GE(control->width(), control->sizeHint().width()) << name;
        }
    }
}

TEST_F(RenamePaneTest, TabStopsOnlyAtControlsNeverAtAPageScrollArea) {
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        ShowPage(page);
        auto* area = static_cast<QScrollArea*>(Pages()->currentWidget());
        // A QScrollArea normally accepts the focus, which would add a Tab stop where nothing can
        // be entered.
        EXPECT_EQ(area->focusPolicy(), Qt::NoFocus);
        // From the page's tab, Tab walks into the page's own controls.
        Pages()->tabBar()->setFocus();
        bool reachedPage = false;
        // The limit of 60 steps ends the walk if Tab only circles outside the page; reachedPage
        // then stays false and the check after the loop fails.
        for (int step = 0; step < 60 && !reachedPage; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_EQ(qobject_cast<QScrollArea*>(focus), nullptr);
            // True as soon as the focus is on a control inside the page's content. The scroll area
            // itself would not count, as it lies above that widget.
            reachedPage = area->widget()->isAncestorOf(focus);
        }
        EXPECT_TRUE(reachedPage);
    }
}

TEST_F(RenamePaneTest, SeparatorsSpanThePageLessFivePixels) {
    const struct {
        const char* name;
        int page;
    } separators[] = {{"IMenu01", 0}, {"IMenu02", 0}, {"IMenu03", 0},
                      {"IMenu11", 1}, {"IMenu21", 2}, {"IMenu31", 3}};
    // Two widths show that the pictures are made anew on a resize: one drawn once for 175 would be
    // too short at 300.
    for (int width : {175, 300}) {
        pane.resize(width, 560);
        for (const auto& s : separators) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(width));
            ShowPage(s.page);
            // The width of the picture follows the layout, which must have settled for this page
            // before the two are compared.
            QApplication::processEvents();
            auto* area = static_cast<QScrollArea*>(Pages()->currentWidget());
            const QPixmap picture = Find<QLabel>(s.name)->pixmap();
            EXPECT_EQ(picture.width(), area->viewport()->width() - 5);
            // An ASSERT, since the colour checks below read row 2 and that needs three rows.
            ASSERT_EQ(picture.height(), 3);
            const QImage image = picture.toImage();
            // Looks at the middle column, away from the ends of the line. The bottom row is white
            // and the top row is not, so a plain white strip or an upside-down picture would fail.
            EXPECT_EQ(image.pixelColor(picture.width() / 2, 2), QColor(Qt::white));
            EXPECT_NE(image.pixelColor(picture.width() / 2, 0), QColor(Qt::white));
        }
    }
}

}  // namespace
}  // namespace velmor::app
