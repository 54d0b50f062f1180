/*
 * Settles the application's name, the folders it works with and the folder a command-line argument
 * leads to. Paths found through Qt are turned into byte strings before they are handed on. An
 * argument naming a file or a link is first reduced to a folder, then made absolute.
 */
#include "app/StartUp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/QtText.h"
#include "listing/Listing.h"
#include "platform/DataFiles.h"
#include "platform/Paths.h"

namespace velmor::app {

namespace {

// An empty path (Qt knows no such location) and a path that is no folder both give the fallback.
std::string ExistingFolderOr(QStandardPaths::StandardLocation location, const QString& fallback) {
    const QString path = QStandardPaths::writableLocation(location);
    return ToBytes(!path.isEmpty() && QFileInfo(path).isDir() ? path : fallback);
}

}  // namespace

void NameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Velmor"));
}

SpecialFolders FindSpecialFolders() {
    SpecialFolders folders;
    folders.program = platform::UserDataFolder();
    const QString home = QDir::homePath();
    folders.desktop = ExistingFolderOr(QStandardPaths::DesktopLocation, home);
    folders.documents = ExistingFolderOr(QStandardPaths::DocumentsLocation, home);
    folders.recycle =
        ToBytes(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
        "/Trash/files";
    return folders;
}

CommandLineTarget ChooseCommandLineTarget(const QString& argument) {
    // Without a folder to open, the flag is true and the path stays empty.
    if (argument.isEmpty() || argument == QStringLiteral("/d")) {
        return {true, {}};
    }
    const QFileInfo info(argument);
    std::string target;
    // A link to a file /a/b.txt gives /a. A dangling link does not count as existing, so it is
    // taken as written below.
    if (info.isSymLink() && info.exists()) {
        const QFileInfo resolved(info.canonicalFilePath());
        target = ToBytes(resolved.isDir() ? resolved.filePath() : resolved.path());
    } else if (info.exists() && !info.isDir()) {
        target = platform::ParentFolder(listing::AbsoluteFolderPath(ToBytes(argument)));
    } else {
        target = ToBytes(argument);
    }
    return {false, listing::AbsoluteFolderPath(target)};
}

}  // namespace velmor::app
