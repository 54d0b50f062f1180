/*
 * Turns a network share into a local folder by running the gio program twice, first to mount the
 * share and then to ask where it is mounted. Each run waits in its own nested event loop, which
 * ends when the process finishes or cannot start, when time runs out, or when the progress dialog
 * is rejected. The outcome of a run travels up as a ShareConnection, so the caller can tell a
 * cancelled connection from a failed one.
 */
#include "app/foldertree/GioShareConnector.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "app/QtText.h"
#include "app/dialogs/SearchProgressDialog.h"

namespace velmor::app {

namespace {

constexpr int kGioTimeoutMs = 30000;

enum class GioOutcome { Succeeded, Failed, Cancelled };

// Runs gio with arguments while events go on, until it ends, its time runs out or progress is
// cancelled; a gio still running then is killed.
GioOutcome RunGio(const QString& gio, const QStringList& arguments, SearchProgressDialog& progress,
                  QByteArray* output) {
    QProcess process;
    QEventLoop loop;
    bool cancelled = false;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop,
                     [&loop](QProcess::ProcessError error) {
                         // Other errors need no quit here: after a crash, finished follows and
                         // ends the loop.
                         if (error == QProcess::FailedToStart) {
                             loop.quit();
                         }
                     });
    QObject::connect(&progress, &QDialog::rejected, &loop, [&] {
        cancelled = true;
        loop.quit();
    });
    QTimer::singleShot(kGioTimeoutMs, &loop, &QEventLoop::quit);
    process.start(gio, arguments);
    process.closeWriteChannel();
    // A start that fails at once may call quit before the loop runs, where it has no effect;
    // entering exec then would wait for the timer.
    if (process.state() != QProcess::NotRunning) {
        loop.exec();
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        // Killed, it ends at once; waiting only collects it.
        process.waitForFinished();
        // A cancel counts only while gio is still running; once it has ended, its exit code
        // decides.
        return cancelled ? GioOutcome::Cancelled : GioOutcome::Failed;
    }
    if (output != nullptr) {
        *output = process.readAllStandardOutput();
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
               ? GioOutcome::Succeeded
               : GioOutcome::Failed;
}

// The path must start with two slashes: "//server/share/a" gives host "server" and path
// "/share/a", and "//server" alone gives path "/".
QString ShareUri(const listing::Share& share) {
    const std::string rest = share.path.substr(2);
    const auto slash = rest.find('/');
    QUrl url;
    url.setScheme(QStringLiteral("smb"));
    url.setHost(ToQString(rest.substr(0, slash)));
    url.setPath(slash == std::string::npos ? QStringLiteral("/") : ToQString(rest.substr(slash)));
    if (!share.user.empty()) {
        url.setUserName(ToQString(share.user));
    }
    return url.toString();
}

ShareConnection Connect(const QString& gio, const QString& uri, SearchProgressDialog& progress) {
    // A failed mount is not final, since the info query below decides whether the share can be
    // reached.
    if (RunGio(gio, {QStringLiteral("mount"), uri}, progress, nullptr) == GioOutcome::Cancelled) {
        return {std::nullopt, true};
    }
    QByteArray info;
    const GioOutcome asked = RunGio(gio, {QStringLiteral("info"), uri}, progress, &info);
    if (asked != GioOutcome::Succeeded) {
        return {std::nullopt, asked == GioOutcome::Cancelled};
    }
    const QByteArray key = "local path: ";
    for (const QByteArray& line : info.split('\n')) {
        if (line.startsWith(key)) {
            return {line.mid(key.size()).toStdString(), false};
        }
    }
    return {};
}

}  // namespace

FolderTree::ShareConnector GioShareConnector(SearchProgressDialog& progress) {
    // The connector keeps a reference to progress, which must outlive it.
    return [&progress](const listing::Share& share) -> ShareConnection {
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (gio.isEmpty()) {
            return {};
        }
        // Set before Begin, because Qt does not apply a modality change to a window already
        // visible.
        progress.setWindowModality(Qt::ApplicationModal);
        progress.Begin(nullptr);
        progress.ShowFolder(ToQString(share.path));
        const ShareConnection connection = Connect(gio, ShareUri(share), progress);
        progress.End();
        progress.setWindowModality(Qt::NonModal);
        return connection;
    };
}

}  // namespace velmor::app
