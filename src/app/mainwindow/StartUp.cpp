/*
 * Works out what the program needs before its window can open: the folders it keeps, Qt's
 * translated texts, a window position that fits the screen, and the meaning of the command line.
 * The functions share no state and hand their results back to the caller; only NameApplication
 * changes something global. File system checks on the command-line path report through error
 * codes, and a path that cannot be resolved is passed on rather than rejected.
 */
#include "app/mainwindow/StartUp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/QtText.h"
#include "listing/Listing.h"
#include "platform/DataFiles.h"
#include "platform/Paths.h"

namespace velmor::app {

namespace {

// Qt may return an empty path, or one that was never created; both cases give the fallback, as
// does a path that is not a folder.
std::string ExistingFolderOr(QStandardPaths::StandardLocation location, const QString& fallback) {
    const QString path = QStandardPaths::writableLocation(location);
    return ToBytes(!path.isEmpty() && QFileInfo(path).isDir() ? path : fallback);
}

}  // namespace

std::unique_ptr<QTranslator> QtTranslations(const QLocale& locale) {
    auto translator = std::make_unique<QTranslator>();
    // Qt tries the locale's file names from specific to general, for example qtbase_de_AT before
    // qtbase_de. The caller owns the result and must keep it alive for as long as it is installed.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return nullptr;
    }
    return translator;
}

void NameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Velmor"));
}

SpecialFolders FindSpecialFolders() {
    SpecialFolders folders;
    folders.program = platform::UserDataFolder();
    const QString home = QDir::homePath();
    folders.desktop = ExistingFolderOr(QStandardPaths::DesktopLocation, home);
    folders.documents = ExistingFolderOr(QStandardPaths::DocumentsLocation, home);
    // Built from the generic data location without checking that it exists, unlike the desktop and
    // documents folders. With the usual ~/.local/share this gives ~/.local/share/Trash/files.
    folders.recycle =
        ToBytes(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
        "/Trash/files";
    return folders;
}

QRect FitIntoScreen(const QRect& wanted, const QRect& available) {
    QRect fitted = wanted;
    // QRect::right() is left + width - 1, hence the + 1. On an area from 0 to 1919, a window 400
    // wide at 1800 moves to 1920 - 400 = 1520. One 2500 wide would get -580, which the outer max
    // lifts to 0, so the left edge stays visible.
    fitted.moveLeft(std::max(available.left(),
                             std::min(wanted.left(), available.right() + 1 - wanted.width())));
    fitted.moveTop(std::max(available.top(),
                            std::min(wanted.top(), available.bottom() + 1 - wanted.height())));
    // Comes after the moves, which need the wanted size. setWidth keeps the left edge, so the 2500
    // wide window at 0 is cut to 1920.
    fitted.setWidth(std::min(wanted.width(), available.width()));
    fitted.setHeight(std::min(wanted.height(), available.height()));
    return fitted;
}

bool IsDefaultsOption(const std::string& argument) {
    return argument == "/d" || argument == "--defaults";
}

std::optional<std::string> CommandLineInformation(const std::vector<std::string>& arguments) {
    // The first match in argument order wins: "--help --version" prints only the usage.
    for (const std::string& argument : arguments) {
        if (argument == "--") {
            break;
        }
        if (argument == "--version") {
            return "velmor " VELMOR_VERSION "\n";
        }
        if (argument == "--help" || argument == "-h") {
            return "Usage: velmor [QT-OPTION...] [FOLDER]\n"
                   "       velmor [QT-OPTION...] /d | --defaults\n"
                   "Renames many files at once and shows every new name before anything changes.\n"
                   "\n"
                   "  FOLDER           the folder to open: a folder, a file in it (which is\n"
                   "                   selected) or a symbolic link to either; without it, the\n"
                   "                   start folder or the folder shown when Velmor last closed\n"
                   "  /d, --defaults   start from the default settings instead of the saved ones\n"
                   "  -h, --help       show this help and exit\n"
                   "      --version    show the version and exit\n"
                   "\n"
                   "The options of every Qt program are accepted too, among them\n"
                   "-platform NAME, -style NAME, -display DISPLAY, -geometry GEOMETRY,\n"
                   "-reverse and -qwindowtitle TITLE.\n"
                   "See velmor(1) for more.\n";
        }
    }
    return std::nullopt;
}

CommandLineTarget ChooseCommandLineTarget(const std::string& argument) {
    // An empty argument counts as no argument at all.
    if (argument.empty() || IsDefaultsOption(argument)) {
        return {true, {}};
    }
    namespace fs = std::filesystem;
    const fs::path path(argument);
    std::error_code error;
    std::string target = argument;
    // symlink_status looks at the link itself while exists follows it, so a dangling link fails
    // here and in the branch below, and its own path is kept.
    if (fs::is_symlink(fs::symlink_status(path, error)) && fs::exists(path, error)) {
        const fs::path resolved = fs::canonical(path, error);
        if (!error) {
            target = fs::is_directory(resolved, error) ? resolved.string()
                                                       : resolved.parent_path().string();
        }
    } else if (fs::exists(path, error) && !fs::is_directory(path, error)) {
        // Made absolute before the parent is taken, so that a bare name such as a.txt yields the
        // current folder.
        target = platform::ParentFolder(listing::AbsoluteFolderPath(argument));
    }
    return {false, listing::AbsoluteFolderPath(target)};
}

}  // namespace velmor::app
