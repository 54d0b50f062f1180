// Shares connected through a stand-in gio program put first on PATH: the window keeps running
// while it works, cancel ends it at once, and its answer connects the share or reports it.
#include "app/foldertree/GioShareConnector.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/dialogs/SearchProgressDialog.h"
#include "app/support/RecordingDialogs.h"
#include "support/TempFolder.h"

namespace velmor::app {
namespace {

using testing::RecordingDialogs;
using testing::TempFolder;

// Counts the paints of the widget it watches.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    // Returning false lets the event go on to the watched widget, so counting does not stop it
    // from painting.
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// A real tree whose connector runs whatever gio the test wrote last. The tree is given dialogs_,
// and its connector progress_, so tree_ stays the last member: it is built after them and
// destroyed before them.
class GioShareConnectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // PATH belongs to the whole process, so the old value is kept for TearDown; otherwise
        // later tests would search this test's folder.
        path_ = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString(folder_.MakeFolder("bin")) + ":" + path_);
        tree_.SetPlaces({folder_.MakeFolder("Desktop"), folder_.MakeFolder("Documents"), ""});
        // An empty drive list keeps the drives of the machine that runs the test out of the tree.
        tree_.SetDriveSource([] { return std::vector<platform::Drive>{}; });
        tree_.SetShareConnector(GioShareConnector(progress_));
        tree_.resize(300, 300);
        tree_.show();
        // Qt paints only an exposed window, so the paint counts mean nothing before this.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree_));
    }
    void TearDown() override { qputenv("PATH", path_); }

    /// The stand-in gio: a shell script that logs its arguments, then runs body.
    void MakeGio(const std::string& body) const {
        const std::string gio = folder_.Path() + "/bin/gio";
        std::ofstream(gio) << "#!/bin/sh\necho \"$*\" >> '" << Log() << "'\n" << body;
        chmod(gio.c_str(), 0755);
    }
    std::string Log() const { return folder_.Path() + "/gio.log"; }
    std::string Read(const std::string& file) const {
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        return text.str();
    }
    QTreeWidgetItem* Networks() const { return tree_.topLevelItem(0)->child(1); }

    TempFolder folder_;
    QByteArray path_;
    RecordingDialogs dialogs_;
    SearchProgressDialog progress_;
    FolderTree tree_{&dialogs_};
};

TEST_F(GioShareConnectorTest, TheWindowRunsWhileGioWorksAndCancelKillsIt) {
    const std::string pidFile = folder_.Path() + "/gio.pid";
    // exec puts sleep in the shell's place under the same process id, so the id written to the
    // file is the one that must be gone after the cancel.
    MakeGio("echo $$ > '" + pidFile + "'\nexec sleep 30\n");
    tree_.BuildTree();
    // Gives the tree a known selection, which the cancelled attempt must leave alone.
    ASSERT_TRUE(tree_.OpenFolder(folder_.Path() + "/Documents"));

    PaintCounter counter;
    tree_.viewport()->installEventFilter(&counter);
    int ticks = 0;
    std::optional<int> paintsEarly;
    std::optional<int> paintsAtCancel;
    bool modal = false;
    QTimer timer;
    timer.setInterval(10);
    // OpenFolder does not return until the attempt is over, so this runs only if the wait keeps
    // the event loop turning. Each tick asks for a repaint, and the paints counted show whether it
    // was really drawn.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        tree_.viewport()->update();
        modal = modal || QApplication::activeModalWidget() == &progress_;
        if (ticks == 5) {
            paintsEarly = counter.paints;
        }
        // Thirty ticks of 10 ms leave at least 25 ticks of painting after the early count. The
        // process id must be on disk too, since the end of the test reads it.
        if (ticks >= 30 && progress_.isVisible() && std::ifstream(pidFile).good()) {
            paintsAtCancel = counter.paints;
            progress_.findChild<QAbstractButton*>(QStringLiteral("BitBtn_Cancel"))->click();
        }
    });
    timer.start();
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(tree_.OpenFolder("//srv/slow/docs"));
    // Well below the script's 30 seconds, so waiting for it to finish by itself would fail here.
    EXPECT_LT(elapsed.elapsed(), 10000);
    timer.stop();

    EXPECT_GE(ticks, 30);
    ASSERT_TRUE(paintsEarly && paintsAtCancel);
    EXPECT_GT(*paintsAtCancel, *paintsEarly);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(progress_.isVisible());
    // Cancelled: no message, the tree as it was.
    EXPECT_TRUE(dialogs_.MessageTexts().isEmpty());
    EXPECT_EQ(Networks()->childCount(), 0);
    EXPECT_EQ(tree_.SelectedPath(), folder_.Path() + "/Documents");
    // Signal 0 delivers nothing and only asks whether the process exists. ESRCH means that it has
    // ended and been reaped, as a zombie would still be found.
    const int signalled = kill(std::stoi(Read(pidFile)), 0);
    // Copied at once, because the checks below may themselves change errno.
    const int error = errno;
    EXPECT_EQ(signalled, -1);
    EXPECT_EQ(error, ESRCH);
    // One line only: after the cancel no "info" call follows.
    EXPECT_EQ(Read(Log()), "mount smb://srv/slow\n");
}

TEST_F(GioShareConnectorTest, GiosAnswerConnectsTheShareOrReportsIt) {
    const std::string mounted = folder_.MakeFolder("gvfs/smb-share:server=srv,share=pub");
    folder_.MakeFolder("gvfs/smb-share:server=srv,share=pub/docs");
    const std::string program = folder_.MakeFolder("program");
    // The line names a user and a password. The user must turn up in the address given to gio, the
    // password nowhere in the arguments.
    folder_.MakeFile("program/_netdrive.txt", 0, "\\\\srv\\pub /Uguest /Psecret\n");
    tree_.SetProgramFolder(program);
    const struct {
        const char* name;
        std::string gio;
        bool connected;
    } cases[] = {
        {"mounted now", "[ \"$1\" = info ] && echo 'local path: " + mounted + "'\nexit 0\n", true},
        // An already mounted share makes "mount" fail; "info" still finds it.
        {"mounted before",
         "[ \"$1\" = mount ] && exit 2\necho 'name: pub'\necho 'local path: " + mounted + "'\n",
         true},
        {"not mounted", "[ \"$1\" = info ] && exit 1\nexit 0\n", false},
        {"no local path", "echo 'name: pub'\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The script appends to its log, so the previous case's calls would otherwise be counted
        // here.
        std::remove(Log().c_str());
        dialogs_.messages.clear();
        MakeGio(c.gio);
        // Building already connects the shares listed in the program folder, so a connected case
        // logs one mount and one info although OpenFolder follows.
        tree_.BuildTree();
        EXPECT_EQ(tree_.OpenFolder("//srv/pub/docs"), c.connected);
        EXPECT_FALSE(progress_.isVisible());
        if (c.connected) {
            // The share's part of the path is replaced by the local one and the rest kept:
            // //srv/pub/docs becomes the mounted folder plus /docs.
            EXPECT_EQ(tree_.SelectedPath(), mounted + "/docs");
            EXPECT_TRUE(dialogs_.MessageTexts().isEmpty());
            EXPECT_EQ(Read(Log()), "mount smb://guest@srv/pub\ninfo smb://guest@srv/pub\n");
        } else {
            // Once while building, once more when asked for.
            EXPECT_EQ(dialogs_.MessageTexts(),
                      QStringList(2, QStringLiteral("Network Connection Error\n\n//srv/pub")));
        }
        // Checked in the failing cases too: other processes can read a program's arguments, so the
        // password must not be among them.
        EXPECT_EQ(Read(Log()).find("secret"), std::string::npos);
    }
}

}  // namespace
}  // namespace velmor::app
