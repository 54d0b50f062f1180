// What the desktop sees of the main window and its dialogs: each window's title exactly as the
// program sets it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <memory>
#include <ostream>

#include "app/ActForm.h"
#include "app/StartUp.h"
#include "app/UserDialogs.h"
#include "support/RecordingDialogs.h"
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
        form_ = std::make_unique<ActForm>(
            ActFormOptions{{QString::fromStdString(folder_.Path())}, &dialogs_});
        form_->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return form_->Started(); }, 5000));
    }

    testing::RecordingDialogs dialogs_;
    testing::TempFolder folder_;
    std::unique_ptr<ActForm> form_;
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

}  // namespace
}  // namespace velmor::app
