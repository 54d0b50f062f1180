#include "app/settings/FolderAssociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <optional>

#include "app/QtText.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/ThunarActions.h"
#include "platform/DataFiles.h"

namespace velmor::app {

namespace {

constexpr const char* kChangeFailed = "フォルダの関連付けを変更できませんでした。";

/// The association's own action among the user's in Thunar's uca.xml.
constexpr char kThunarId[] = "velmor-folder-association";

constexpr unsigned kReadable = 0644;
constexpr unsigned kExecutable = 0755;  // the file managers run their scripts

/// The link the entries start instead of a program whose path holds "%", which a desktop entry
/// would have to write "%%" and which GLib looks up before it turns "%%" back into "%". Empty
/// when the data folder is not known.
QString ProgramLinkPath() {
    const std::string folder = platform::UserDataFolder();
    return folder.empty() ? QString() : ToQString(folder) + QStringLiteral("/velmor");
}

QString DataHome() {
    return XdgFolder("XDG_DATA_HOME", "/.local/share");
}
QString ConfigHome() {
    return XdgFolder("XDG_CONFIG_HOME", "/.config");
}

/// The scripts Nautilus and Caja list in their "Scripts" menu under the file's name.
QString NautilusScriptPath() {
    return DataHome() + QStringLiteral("/nautilus/scripts/Velmor");
}
QString CajaScriptPath() {
    return ConfigHome() + QStringLiteral("/caja/scripts/Velmor");
}
QString NemoActionPath() {
    return DataHome() + QStringLiteral("/nemo/actions/velmor-folder.nemo_action");
}
QString ThunarActionsPath() {
    return ConfigHome() + QStringLiteral("/Thunar/uca.xml");
}

bool HasProgram(const char* name) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

/// path as one word of a shell command line, which is also how GLib splits one: in single
/// quotes, a quote inside written '\''. It holds no "%".
QString ShellWord(const QString& path) {
    QString word = path;
    word.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + word + QLatin1Char('\'');
}

/// path as one argument of a desktop entry's Exec key: quoted, with the characters that are
/// special inside quotes escaped, then every backslash doubled for the string value.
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

QString ServiceMenu(const QString& program) {
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Service\n"
               "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
               "MimeType=inode/directory;\n"
               "Actions=OpenWithVelmor;\n"
               "\n"
               "[Desktop Action OpenWithVelmor]\n"
               "Name=Velmor\n"
               "Icon=velmor\n"
               "Exec=%1 %f\n")
        .arg(ExecArgument(program));
}

/// Nemo splits the command line as GLib does and puts the selected folder's path, quoted, for
/// %F; the value is a key file's string, where a backslash is doubled.
QString NemoAction(const QString& program) {
    QString exec = ShellWord(program);
    exec.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return QStringLiteral(
               "[Nemo Action]\n"
               "Name=Velmor\n"
               "Comment=Rename the files of this folder with Velmor\n"
               "Icon-Name=velmor\n"
               "Exec=%1 %F\n"
               "Selection=s\n"
               "Extensions=dir;\n")
        .arg(exec);
}

/// Nautilus and Caja start a script in the folder shown, with the selected names (relative to
/// it) as its arguments, and with none for the folder itself.
QString FolderScript(const QString& program) {
    return QStringLiteral(
               "#!/bin/sh\n"
               "# Velmor on the folder picked in the file manager (Velmor's folder association).\n"
               "case ${1:-} in\n"
               "  '') folder=$PWD ;;\n"
               "  /*) folder=$1 ;;\n"
               "  *) folder=$PWD/$1 ;;\n"
               "esac\n"
               "exec %1 \"$folder\"\n")
        .arg(ShellWord(program));
}

ThunarAction ThunarFolderAction(const QString& program) {
    return {QString::fromLatin1(kThunarId), QStringLiteral("Velmor"), QStringLiteral("velmor"),
            ShellWord(program) + QStringLiteral(" %f"),
            QStringLiteral("Rename the files of this folder with Velmor")};
}

// The permission bits are set on the file before it takes its name, so that a script is
// never left in place without the right to run.
AssociationError Write(const QString& path, const QString& content, unsigned mode) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (const int error = platform::ReplaceFile(ToBytes(path), content.toStdString(), mode)) {
        return {error, path};
    }
    return {};
}

/// The uca.xml Thunar reads now: the user's, else the first of the configuration folders',
/// which holds the actions Thunar offers out of the box; without either, one without actions.
/// Nothing when it cannot be read.
std::optional<QString> CurrentThunarActions() {
    QString path = ThunarActionsPath();
    if (!QFile::exists(path)) {
        path = QStandardPaths::locate(QStandardPaths::GenericConfigLocation,
                                      QStringLiteral("Thunar/uca.xml"));
        if (path.isEmpty()) {
            return EmptyThunarActions();
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

/// The user's uca.xml with the association's action put in (or, without action, taken out).
AssociationError ChangeThunarActions(const std::optional<ThunarAction>& action) {
    if (!action && !QFile::exists(ThunarActionsPath())) {
        return {};
    }
    const std::optional<QString> text = CurrentThunarActions();
    if (!text) {
        return {EACCES, ThunarActionsPath()};
    }
    const std::optional<QString> changed =
        WithThunarAction(*text, QString::fromLatin1(kThunarId), action);
    if (!changed) {
        return {EINVAL, ThunarActionsPath()};
    }
    if (*changed == *text && QFile::exists(ThunarActionsPath())) {
        return {};
    }
    return Write(ThunarActionsPath(), *changed, kReadable);
}

}  // namespace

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
    // Dolphin runs a service menu of the user's own only when it is executable.
    AssociationError error = Write(FolderAssociationPath(), ServiceMenu(started), kExecutable);
    if (!error && HasProgram("nautilus")) {
        error = Write(NautilusScriptPath(), FolderScript(started), kExecutable);
    }
    if (!error && HasProgram("caja")) {
        error = Write(CajaScriptPath(), FolderScript(started), kExecutable);
    }
    if (!error && HasProgram("nemo")) {
        error = Write(NemoActionPath(), NemoAction(started), kReadable);
    }
    if (!error && HasProgram("thunar")) {
        error = ChangeThunarActions(ThunarFolderAction(started));
    }
    if (error) {
        // Half an association would offer the entry in some file managers only.
        (void)RemoveFolderAssociation();
    }
    return error;
}

AssociationError RemoveFolderAssociation() {
    AssociationError error = ChangeThunarActions(std::nullopt);
    for (const QString& path : {FolderAssociationPath(), NautilusScriptPath(), CajaScriptPath(),
                                NemoActionPath(), ProgramLinkPath()}) {
        if (const int removed = platform::RemoveFile(ToBytes(path)); removed != 0 && !error) {
            error = {removed, path};
        }
    }
    return error;
}

}  // namespace velmor::app
