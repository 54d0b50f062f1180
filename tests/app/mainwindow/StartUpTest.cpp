// What the first command-line argument opens, Qt's own texts, and the one slot of deferred work.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QTest>
#include <QTranslator>
#include <memory>
#include <string>
#include <vector>

#include "app/mainwindow/IdleAction.h"
#include "app/mainwindow/StartUp.h"
#include "app/support/WaitFor.h"
#include "support/TempFolder.h"

namespace velmor::app {
namespace {

// The built program, with no display to open a window on: what it prints, it prints without one.
TEST(CommandLineInformation, HelpAndVersionPrintAndExitWithoutAWindow) {
    // The output must begin with `starts` and contain every entry of `holds`. The /d case puts
    // --help second, so help has to win over a switch that comes before it.
    const struct {
        QStringList arguments;
        const char* starts;
        std::vector<const char*> holds;
    } cases[] = {
        {{QStringLiteral("--help")},
         "Usage: velmor [QT-OPTION...] [FOLDER]\n",
         {"  FOLDER ", "/d, --defaults", "-h, --help", "--version", "-platform NAME"}},
        {{QStringLiteral("-h")}, "Usage: velmor ", {}},
        {{QStringLiteral("/d"), QStringLiteral("--help")}, "Usage: velmor ", {}},
        {{QStringLiteral("--version")}, "velmor " VELMOR_VERSION "\n", {}},
    };
    // The child inherits the test's environment but must use the xcb platform with no display
    // named. Qt aborts when that platform cannot connect, so creating the window system before
    // answering the arguments would fail the exit status check below.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QProcess velmor;
        velmor.setProcessEnvironment(environment);
        velmor.start(QStringLiteral(VELMOR_PATH), c.arguments);
        // The ASSERT ends the test if the program hangs, and the QProcess destructor then kills
        // the child.
        ASSERT_TRUE(velmor.waitForFinished(30000));
        const std::string out = velmor.readAllStandardOutput().toStdString();
        EXPECT_EQ(velmor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(velmor.exitCode(), 0) << velmor.readAllStandardError().toStdString();
        // The expected version text ends in a newline, so a longer version number with the same
        // beginning does not match.
        EXPECT_TRUE(out.starts_with(c.starts)) << out;
        for (const char* part : c.holds) {
            EXPECT_NE(out.find(part), std::string::npos) << part;
        }
    }
}

TEST(ChooseCommandLineTarget, FolderFileLinkMissingAndTheDefaultsSwitch) {
    testing::TempFolder folder;
    // The dot in the folder's name makes it look like a file with an extension, so a choice made
    // from the name alone would go wrong.
    const std::string sub = folder.MakeFolder("sub.d");
    const std::string file = folder.MakeFile("sub.d/photo.jpg");
    // A lone byte E9 is not valid UTF-8. The path has to stay a byte string, since a round trip
    // through QString would change it.
    const std::string cafe = folder.MakeFolder("caf\xE9");
    folder.MakeFile("caf\xE9/photo.jpg");
    ASSERT_EQ(symlink(sub.c_str(), (folder.Path() + "/to-folder").c_str()), 0);
    ASSERT_EQ(symlink(file.c_str(), (folder.Path() + "/to-file").c_str()), 0);
    // `target` is empty exactly where `fromSettings` is true. A trailing slash is dropped, as
    // sub.d/ gives sub.d, a file gives its folder, and a missing path comes back unchanged.
    const struct {
        const char* name;
        std::string argument;
        bool fromSettings;
        std::string target;
    } cases[] = {
        {"none", "", true, ""},
        {"defaults", "/d", true, ""},
        {"defaults, long", "--defaults", true, ""},
        {"upper-case /D is a path", "/D", false, "/D"},
        {"folder", sub + "/", false, sub},
        {"file", file, false, sub},
        // A link opens what it points at, whatever dots the target's name holds.
        {"link to a folder", folder.Path() + "/to-folder", false, sub},
        {"link to a file", folder.Path() + "/to-file", false, sub},
        {"missing", sub + "/gone/deeper", false, sub + "/gone/deeper"},
        // Bytes that are no valid text are a name like any other.
        {"folder not named in text", cafe, false, cafe},
        {"file in it", cafe + "/photo.jpg", false, cafe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLineTarget target = ChooseCommandLineTarget(c.argument);
        EXPECT_EQ(target.fromSettings, c.fromSettings);
        EXPECT_EQ(target.folder, c.target);
    }
}

TEST(QtTranslations, QtsOwnTextsFollowTheLocale) {
    // installTranslator stores only a pointer, so this unique_ptr stays the owner and has to live
    // through the translate calls below.
    const std::unique_ptr<QTranslator> japanese =
        QtTranslations(QLocale(QLocale::Japanese, QLocale::Japan));
    ASSERT_NE(japanese, nullptr);
    ASSERT_TRUE(QCoreApplication::installTranslator(japanese.get()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
              QStringLiteral("キャンセル"));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("元に戻す(&U)"));
    QCoreApplication::removeTranslator(japanese.get());
    // The C locale gets no translator at all, which leaves Qt's English source texts in place, so
    // callers must expect a null pointer.
    EXPECT_EQ(QtTranslations(QLocale::c()), nullptr);
}

TEST(FitIntoScreen, MovesInFirstThenShrinksWhatStillSticksOut) {
    // A screen of 1280 x 720 whose available area starts below a 40-pixel panel.
    const QRect screen(0, 40, 1280, 680);
    // The available area spans x 0 to 1280 and y 40 to 720. A window at 900, 500 of 630 x 580
    // would end at 1530, 1080, so it moves left by 250 and up by 360 to 650, 140 and keeps its
    // size. The 1500-wide one moves to x 0 and is then cut to 1280, while its y and height, which
    // fit, stay.
    const struct {
        const char* name;
        QRect wanted;
        QRect fitted;
    } cases[] = {
        {"inside", {100, 100, 630, 580}, {100, 100, 630, 580}},
        {"off the right and bottom edges", {900, 500, 630, 580}, {650, 140, 630, 580}},
        {"off the left and top edges", {-200, 0, 630, 580}, {0, 40, 630, 580}},
        {"larger than the screen and off its edge", {-300, 600, 1800, 1350}, {0, 40, 1280, 680}},
        {"wider only", {50, 60, 1500, 400}, {0, 60, 1280, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitIntoScreen(c.wanted, screen), c.fitted);
    }
}

TEST(IdleActionTest, ABurstOfSettingsRunsTheLastOperationOnceWhenIdle) {
    IdleAction idle;
    int first = 0;
    int second = 0;
    idle.Set([&] { ++first; });
    // The slot holds one operation, so this replaces the first, which must then never run.
    idle.Set([&] { ++second; });
    EXPECT_TRUE(idle.IsPending());
    EXPECT_EQ(second, 0);  // nothing runs before the event loop is idle
    testing::Settle();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(idle.IsPending());
    // A second idle moment shows that the operation was dropped after its run and does not repeat.
    testing::Settle();
    EXPECT_EQ(second, 1);

    // An operation that sets the slot again runs the new one at the next idle moment.
    idle.Set([&] { idle.Set([&] { ++first; }); });
    // A single Settle covers both steps: the outer operation runs and refills the slot, then the
    // inner one raises `first` from 0 to 1. The slot therefore has to accept a new operation while
    // it is still running the old one.
    testing::Settle();
    EXPECT_EQ(first, 1);
}

}  // namespace
}  // namespace velmor::app
