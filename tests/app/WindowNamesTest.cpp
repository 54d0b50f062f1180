// What the desktop and assistive tools see of the main window and its dialogs: each window's
// title exactly as the program sets it, and a name for every control.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <ostream>

#include "app/dialogs/UserDialogs.h"
#include "app/mainwindow/MainWindow.h"
#include "app/mainwindow/StartUp.h"
#include "app/support/RecordingDialogs.h"
#include "support/TempFolder.h"

// Failures print the texts, not their UTF-16 code units.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}
QT_END_NAMESPACE

namespace velmor::app {
namespace {

class WindowNamesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        NameApplication();
        form_ = std::make_unique<MainWindow>(MainWindowOptions{{folder_.Path()}, &dialogs_});
        form_->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return form_->Started(); }, 5000));
    }

    testing::RecordingDialogs dialogs_;
    testing::TempFolder folder_;
    std::unique_ptr<MainWindow> form_;
};

TEST_F(WindowNamesTest, EveryWindowShowsExactlyItsOwnTitle) {
    EXPECT_EQ(form_->windowTitle(),
              form_->FastMode() ? QStringLiteral("Velmor!") : QStringLiteral("Velmor"));
    const struct {
        const char* dialog;
        QString title;
    } cases[] = {
        {"TErrForm", QStringLiteral("重複検知")},
        {"TRetForm", QStringLiteral("処理の復元")},
        {"TSearchForm", QStringLiteral("SearchForm")},
        {"TCustForm", QStringLiteral("Customize")},
        {"TVerForm", QStringLiteral("Version")},
        {"TGenericForm", QStringLiteral("Continuity Rename MODE")},
        {"TLRenameForm", QStringLiteral("リストリネーム フォーム")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        const auto* dialog = form_->findChild<QDialog*>(QString::fromLatin1(c.dialog));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), c.title);
    }

    QString boxTitle;
    QTimer::singleShot(0, [&boxTitle] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            boxTitle = box->windowTitle();
            box->close();
        }
    });
    MessageBoxDialogs(form_.get()).Show(QStringLiteral("text"), MessageIcon::Information, {});
    EXPECT_EQ(boxTitle, QStringLiteral("Velmor"));

    // The platform appends an application display name, once one is set, to every title it
    // shows. Unset, the display name follows the application's name.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
    QCoreApplication::setApplicationName(name);
}

// The controls a user works with, as tools find them: the text box of a combo box on its own
// (it takes the focus), the text box of a spin box and the header of a list only as parts of
// the outer control.
bool IsInput(const QWidget& widget) {
    if (qobject_cast<const QLineEdit*>(&widget) != nullptr) {
        return qobject_cast<const QAbstractSpinBox*>(widget.parentWidget()) == nullptr;
    }
    if (qobject_cast<const QHeaderView*>(&widget) != nullptr) {
        return false;
    }
    return qobject_cast<const QComboBox*>(&widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
           qobject_cast<const QAbstractButton*>(&widget) != nullptr ||
           qobject_cast<const QAbstractItemView*>(&widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(&widget) != nullptr;
}

QString AccessibleName(QWidget& widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

TEST_F(WindowNamesTest, EveryControlOfTheWindowAndItsDialogsHasAName) {
    // Controls on every page and in every region the user can show count, not only those on
    // screen now; the ones Qt keeps hidden for itself (such as overflow arrows) do not.
    QStringList unnamed;
    for (QWidget* widget : form_->findChildren<QWidget*>()) {
        const bool ownWindow =
            widget->window() == form_.get() || widget->window()->parent() == form_.get();
        if (ownWindow && !widget->isHidden() && IsInput(*widget) &&
            AccessibleName(*widget).isEmpty()) {
            unnamed << QString::fromLatin1(widget->metaObject()->className()) +
                           QStringLiteral(" ") + widget->objectName() + QStringLiteral(" in ") +
                           widget->window()->objectName();
        }
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral("\n")).toStdString();

    // Each way of naming: a caption, a label beside the control, its hint, the rule it belongs to.
    const struct {
        const char* control;
        QString name;
    } cases[] = {
        {"CheckBox_LowDir", QStringLiteral("下位フォルダ検索")},
        {"CBox_Word", QStringLiteral("文字列")},
        {"CSpin_Start", QStringLiteral("開始")},
        {"Edit_Ext", QStringLiteral("正規表現・ワイルドカードを指定出来ます。例) Velmor??01*txt")},
        {"Edit_ChangeExt", QStringLiteral("拡張子を変更")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        auto* control = form_->findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(AccessibleName(*control), c.name);
    }
}

TEST_F(WindowNamesTest, ButtonsWithAMenuCanBePressedAndOpenedByAssistiveTools) {
    for (const char* name :
         {"ToolButton_Refresh", "ToolButton_BackFolder", "ToolButton_ForwardFolder"}) {
        SCOPED_TRACE(name);
        auto* button = form_->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        if (!button->isEnabled()) {
            continue;  // nothing to go back or forward to: no action at all, as Qt has it
        }
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        QAccessibleActionInterface* actions = accessible->actionInterface();
        ASSERT_NE(actions, nullptr);
        EXPECT_EQ(actions->actionNames(),
                  (QStringList{QAccessibleActionInterface::pressAction(),
                               QAccessibleActionInterface::showMenuAction()}));
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty());
        QSignalSpy clicked(button, &QToolButton::clicked);
        actions->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(QTest::qWaitFor([&] { return clicked.count() == 1; }, 5000));
    }
}

}  // namespace
}  // namespace velmor::app
