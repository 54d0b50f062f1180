#include "app/settings/FolderAssociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

#include "app/QtText.h"
#include "app/settings/SettingsStore.h"
#include "platform/DataFiles.h"

namespace velmor::app {

namespace {

constexpr const char* kChangeFailed = "フォルダの関連付けを変更できませんでした。";

/// The desktop database is a cache; a tool that hangs must not hold the window for long.
constexpr int kDatabaseWaitMs = 5000;

/// The link the entries start instead of a program whose path holds "%". The desktop-entry
/// rules write it "%%", but GLib looks the program of an Exec key up before it turns "%%" back
/// into "%", finds no such file and drops the entry: "Velmor" would vanish from the menus.
/// Empty when the data folder is not known.
QString ProgramLinkPath() {
    const std::string folder = platform::UserDataFolder();
    return folder.empty() ? QString() : ToQString(folder) + QStringLiteral("/velmor");
}

/// path as one argument of an Exec key: quoted, with the characters that are special inside
/// quotes escaped, then every backslash doubled for the string value. It holds no "%".
QString ExecArgument(const QString& path) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        }
        quoted += c;
    }
    quoted += QLatin1Char('"');
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return quoted;
}

QString ApplicationEntry(const QString& exec) {
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Velmor\n"
               "Exec=%1 %f\n"
               "Terminal=false\n"
               "MimeType=inode/directory;\n"
               "Categories=Utility;FileTools;\n")
        .arg(exec);
}

QString ServiceMenu(const QString& exec) {
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Service\n"
               "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
               "MimeType=inode/directory;\n"
               "Actions=OpenWithVelmor;\n"
               "\n"
               "[Desktop Action OpenWithVelmor]\n"
               "Name=Velmor\n"
               "Exec=%1 %f\n")
        .arg(exec);
}

AssociationError Write(const QString& path, const QString& content,
                       QFileDevice::Permissions permissions) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (const int error = platform::ReplaceFile(ToBytes(path), content.toStdString())) {
        return {error, path};
    }
    QFile::setPermissions(path, permissions);
    return {};
}

void RefreshDesktopDatabase() {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (tool.isEmpty()) {
        return;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(tool, {QFileInfo(FolderAssociationPath()).absolutePath()});
    if (!process.waitForFinished(kDatabaseWaitMs)) {
        process.kill();
        process.waitForFinished();
    }
}

}  // namespace

QString ServiceMenuPath() {
    return QDir::cleanPath(QFileInfo(FolderAssociationPath()).absolutePath() +
                           QStringLiteral("/../kio/servicemenus/velmor-folder.desktop"));
}

QString AssociationFailureText(const AssociationError& error) {
    return FixedText(kChangeFailed) + QStringLiteral("\n\n") + error.path + QStringLiteral("\n") +
           QString::fromLocal8Bit(std::strerror(error.error));
}

bool FolderAssociationExists() {
    return QFile::exists(FolderAssociationPath());
}

AssociationError AddFolderAssociation(const QString& programPath) {
    for (const QChar c : programPath) {
        if (c.category() == QChar::Other_Control) {
            return {EINVAL, programPath};
        }
    }
    QString started = programPath;
    if (programPath.contains(QLatin1Char('%'))) {
        // Where even the link's path would hold one, no entry can start the program.
        started = ProgramLinkPath();
        if (started.isEmpty() || started.contains(QLatin1Char('%'))) {
            return {EINVAL, programPath};
        }
        QDir().mkpath(QFileInfo(started).absolutePath());
        if (const int linked = platform::ReplaceLink(ToBytes(started), ToBytes(programPath))) {
            return {linked, started};
        }
    }
    const QString exec = ExecArgument(started);
    constexpr auto kReadable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ReadGroup | QFileDevice::ReadOther;
    AssociationError error = Write(FolderAssociationPath(), ApplicationEntry(exec), kReadable);
    if (!error) {
        // Dolphin runs a service menu of the user's own only when it is executable.
        error = Write(
            ServiceMenuPath(), ServiceMenu(exec),
            kReadable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    }
    if (error) {
        // Half an association would offer the entry in some file managers only; undone, the
        // database has nothing new to learn.
        for (const QString& path :
             {FolderAssociationPath(), ServiceMenuPath(), ProgramLinkPath()}) {
            (void)platform::RemoveFile(ToBytes(path));
        }
        return error;
    }
    RefreshDesktopDatabase();
    return {};
}

AssociationError RemoveFolderAssociation() {
    AssociationError error;
    for (const QString& path : {FolderAssociationPath(), ServiceMenuPath(), ProgramLinkPath()}) {
        if (const int removed = platform::RemoveFile(ToBytes(path)); removed != 0 && !error) {
            error = {removed, path};
        }
    }
    RefreshDesktopDatabase();
    return error;
}

}  // namespace velmor::app
