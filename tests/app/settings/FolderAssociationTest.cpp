// The folder association without the window: the entry of each file manager, written into the
// test's private XDG folders, and what the desktop makes of it.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/FolderAssociation.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/ThunarActions.h"
#include "app/support/WaitFor.h"
#include "platform/DataFiles.h"
#include "support/TempFolder.h"

namespace velmor::app {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WaitFor;

// A file that is missing or cannot be opened reads as an empty string, just like an empty file. A
// check that some text is absent therefore passes for a missing file too, and where the difference
// matters the tests ask QFile::exists as well.
QString ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Read from the environment at each call. Were the variable unset, the result would be empty and
// the paths built on it would start at the root of the file system, so the XDG variables have to
// be set before these tests run.
QString DataHome() {
    return qEnvironmentVariable("XDG_DATA_HOME");
}
QString ConfigHome() {
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}
QString NautilusScript() {
    return DataHome() + QStringLiteral("/nautilus/scripts/Velmor");
}
QString CajaScript() {
    return ConfigHome() + QStringLiteral("/caja/scripts/Velmor");
}
QString NemoAction() {
    return DataHome() + QStringLiteral("/nemo/actions/velmor-folder.nemo_action");
}
// Unlike the scripts and the Nemo action, this file is shared with the user's own actions.
// Removing the association takes out one action and leaves the file, so the fixture deletes it
// separately.
QString ThunarActions() {
    return ConfigHome() + QStringLiteral("/Thunar/uca.xml");
}

/// A Thunar uca.xml of the user's own, with what Thunar does not write too.
constexpr char kUsersActions[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- mine -->\n"
    "<actions>\n"
    "<action>\n"
    "\t<icon>utilities-terminal</icon>\n"
    "\t<name>Open Terminal Here</name>\n"
    "\t<submenu></submenu>\n"
    "\t<unique-id>1628345245541040-1</unique-id>\n"
    "\t<command>exo-open --working-directory %f --launch TerminalEmulator</command>\n"
    "\t<description>Example &amp; more</description>\n"
    "\t<patterns>*</patterns>\n"
    "\t<startup-notify/>\n"
    "\t<directories/>\n"
    "</action>\n"
    "<future attribute='kept'>x</future>\n"
    "</actions>\n";

// Each test starts without an association and without a uca.xml. The XDG folders are shared by all
// tests of the process, so whatever a test leaves there is cleared by the SetUp of the next one.
class FolderAssociationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An AssociationError converts to true when something failed, so ASSERT_FALSE reads as
        // "this worked" here and throughout the tests.
        ASSERT_FALSE(RemoveFolderAssociation());
        QFile::remove(ThunarActions());
        path_ = qgetenv("PATH");
    }
    void TearDown() override {
        // AddWith puts the PATH back itself; this covers a test that is left by an exception
        // before it got that far.
        qputenv("PATH", path_);
        QFile::remove(ThunarActions());
    }

    /// AddFolderAssociation where the PATH holds the file managers named, and nothing else.
    AssociationError AddWith(const std::vector<std::string>& fileManagers, const QString& program) {
        const TempFolder bin;
        for (const std::string& name : fileManagers) {
            fs::permissions(bin.MakeFile(name, 0, "#!/bin/sh\n"), fs::perms::owner_exec,
                            fs::perm_options::add);
        }
        // The real PATH is replaced, not extended; otherwise a file manager installed on the
        // machine would get an entry as well and the expectations would depend on where the tests
        // run.
        qputenv("PATH", QByteArray::fromStdString(bin.Path()));
        const AssociationError error = AddFolderAssociation(program);
        // Put back before returning, since the tests go on to look up and start real programs such
        // as xdg-mime.
        qputenv("PATH", path_);
        return error;
    }

    /// A program that writes its arguments, one a line, to arguments.
    static std::string Recorder(const TempFolder& folder, const std::string& relative,
                                const std::string& arguments) {
        // printf repeats its format for each argument, so two arguments give two lines. Comparing
        // the file with one path and one line break thus also shows that a path with a space
        // arrived as a single argument. The output path stands in single quotes and must not hold
        // one itself.
        const std::string program = folder.MakeFile(
            relative, 0, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + arguments + "'\n");
        fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
        return program;
    }

    /// Runs a script as Nautilus and Caja do: in the folder shown, with the names picked.
    static void RunScript(const QString& script, const std::string& folder,
                          const QStringList& names) {
        // ASSERT_TRUE leaves only this function, not the test that called it. waitForFinished is
        // false both when the script could not be started and when it runs longer than 30 seconds.
        QProcess run;
        run.setWorkingDirectory(QString::fromStdString(folder));
        run.start(script, names);
        ASSERT_TRUE(run.waitForFinished(30000));
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    }

    QByteArray path_;
};

TEST_F(FolderAssociationTest, WritesTheEntryOfEachFileManagerThereIsAndRemovesThem) {
    // The space, the dollar sign and the quotes each need care in an entry. In the service menu
    // the dollar sign is written as \\$: reading the string value turns that into \$, and reading
    // the quoted argument turns it into $.
    const QString program = QStringLiteral("/opt/my tools/velmor$\"100\"");
    struct Case {
        const char* name;
        std::vector<std::string> fileManagers;
    } cases[] = {
        {"Dolphin's service menu, whatever there is", {}},
        {"every file manager", {"nautilus", "caja", "nemo", "thunar"}},
    };
    // The first case leaves the PATH without any file manager and still expects the service menu,
    // which is written unconditionally. The second expects all five entries.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(AddWith(c.fileManagers, program));
        ASSERT_TRUE(FolderAssociationExists());
        const QFileInfo serviceMenu(FolderAssociationPath());
        EXPECT_TRUE(serviceMenu.isExecutable());  // Dolphin runs only those
        const QString menu = ReadAll(FolderAssociationPath());
        EXPECT_TRUE(menu.contains(QStringLiteral("\nName=Velmor\n")));
        // Quoted; $ and " escaped inside the quotes, and the escaping backslash doubled for
        // the string.
        EXPECT_TRUE(menu.contains(
            QStringLiteral("\nExec=\"/opt/my tools/velmor\\\\$\\\\\"100\\\\\"\" %f\n")))
            << menu.toStdString();
        // One flag serves both cases: the four entries that depend on a file manager must all be
        // there or all be missing. isExecutable is false for a missing file too, so it covers both
        // for the scripts.
        const bool all = !c.fileManagers.empty();
        EXPECT_EQ(QFileInfo(NautilusScript()).isExecutable(), all);
        EXPECT_EQ(QFileInfo(CajaScript()).isExecutable(), all);
        EXPECT_EQ(QFile::exists(NemoAction()), all);
        EXPECT_EQ(ReadAll(ThunarActions()).contains(QStringLiteral("velmor-folder-association")),
                  all);
        if (all) {
            // Here the path stands in single quotes, inside which a shell-like parser takes $ and
            // " literally, so neither is escaped as it is in the service menu.
            EXPECT_TRUE(
                ReadAll(NemoAction())
                    .contains(QStringLiteral("\nExec='/opt/my tools/velmor$\"100\"' %F\n")));
            // Limits the action to folders, which Nemo matches with the extension "dir".
            EXPECT_TRUE(ReadAll(NemoAction()).contains(QStringLiteral("\nExtensions=dir;\n")));
        }

        // Removing inside the loop is part of what is tested and also gives the next case a clean
        // start.
        ASSERT_FALSE(RemoveFolderAssociation());
        EXPECT_FALSE(FolderAssociationExists());
        for (const QString& path : {NautilusScript(), CajaScript(), NemoAction()}) {
            EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
        }
        // The Thunar file may remain, so its content is checked and not its existence. If it is
        // gone, ReadAll gives an empty string and the check holds as well.
        EXPECT_FALSE(ReadAll(ThunarActions()).contains(QStringLiteral("velmor")));
        EXPECT_FALSE(RemoveFolderAssociation());  // nothing left to remove is no error
    }
}

TEST_F(FolderAssociationTest, TheScriptsStartTheProgramOnTheFolderPicked) {
    const TempFolder folder;
    const std::string arguments = folder.Path() + "/arguments";
    // The apostrophe and the space in the folder name would end or split a carelessly quoted shell
    // word, so the script starts the program only if it quotes both properly.
    const std::string program = Recorder(folder, "it's mine/velmor", arguments);
    const std::string shown = folder.MakeFolder("shown");
    folder.MakeFolder("shown/sub dir");
    ASSERT_FALSE(AddWith({"nautilus", "caja"}, QString::fromStdString(program)));
    // As both scripts have the same content, running the Nautilus one below is enough to cover
    // Caja.
    EXPECT_EQ(ReadAll(CajaScript()), ReadAll(NautilusScript()));

    // A picked name may be relative to the folder shown, as "sub dir" is, or absolute. The program
    // must get a full path in both cases, and the folder shown when nothing is picked.
    const struct {
        QStringList names;
        std::string opened;
    } picks[] = {
        {{QStringLiteral("sub dir")}, shown + "/sub dir"},
        {{QString::fromStdString(shown)}, shown},
        {{}, shown},  // the folder shown itself
    };
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.opened);
        RunScript(NautilusScript(), shown, pick.names);
        std::string content;
        // ReadWholeFile returns 0 on success. The recorder overwrites its file at each start, so
        // the content comes from one run and does not pile up over the picks.
        EXPECT_EQ(platform::ReadWholeFile(arguments, content), 0);
        EXPECT_EQ(content, pick.opened + "\n");
    }
}

// The file managers' command lines give "%" a meaning of their own.
TEST_F(FolderAssociationTest, AProgramPathWithAPercentSignStartsThroughALink) {
    const TempFolder folder;
    const std::string arguments = folder.Path() + "/arguments";
    const std::string program = Recorder(folder, "100% sure/velmor", arguments);
    // The folder to open has a percent sign too, but it reaches the script as an argument and not
    // as part of a command line, so it must arrive unchanged.
    const std::string opened = folder.MakeFolder("photos 50%");
    ASSERT_FALSE(AddWith({"nautilus", "nemo"}, QString::fromStdString(program)));

    const std::string link = platform::UserDataFolder() + "/velmor";
    // is_symlink and read_symlink look at the link itself and do not follow it. That matters
    // further down, where the link points to a program that does not exist.
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), program);
    // Looks for "% sure", the part of the real path after "100", which would show that the action
    // names the program directly and not through the link.
    EXPECT_FALSE(ReadAll(NemoAction()).contains(QLatin1Char('%') + QStringLiteral(" sure")));
    EXPECT_TRUE(ReadAll(FolderAssociationPath()).contains(QString::fromStdString(link)));
    RunScript(NautilusScript(), folder.Path(), {QString::fromStdString(opened)});
    std::string content;
    EXPECT_EQ(platform::ReadWholeFile(arguments, content), 0);
    EXPECT_EQ(content, opened + "\n");

    // Added again for a program elsewhere, the link follows it.
    ASSERT_FALSE(AddWith({}, QStringLiteral("/opt/50%/velmor")));
    EXPECT_EQ(fs::read_symlink(link), "/opt/50%/velmor");
    ASSERT_FALSE(RemoveFolderAssociation());
    // fs::exists would follow the link and be false for a dangling one that is still there;
    // is_symlink shows that the link itself has been removed.
    EXPECT_FALSE(fs::is_symlink(link));
}

TEST_F(FolderAssociationTest, RefusesAProgramPathNoEntryCanStart) {
    TempFolder folder;
    const std::string home = folder.MakeFolder("50%");
    // The line break in the first path would add a second Exec line to a desktop entry. The second
    // path needs a link because of its percent sign, but the data folder that would hold the link
    // is named "50%", so the link's own path has the same problem.
    struct Case {
        const char* program;
        const char* dataFolder;  // VELMOR_HOME, or null for the usual one
    } cases[] = {
        {"/opt/velmor\nExec=evil", nullptr},
        {"/opt/100%/velmor", home.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        if (c.dataFolder != nullptr) {
            setenv("VELMOR_HOME", c.dataFolder, 1);
        }
        EXPECT_EQ(AddWith({"nautilus"}, QString::fromUtf8(c.program)).error, EINVAL);
        // Unset right after the call, so that the next case and the later tests use the usual data
        // folder again. The pointer in the case stays valid because home lives as long as the
        // test.
        unsetenv("VELMOR_HOME");
        EXPECT_FALSE(FolderAssociationExists());
        EXPECT_FALSE(QFile::exists(NautilusScript()));
    }
}

TEST_F(FolderAssociationTest, AFolderThatCannotBeMadeGivesItsErrorAndLeavesNothing) {
    // The service menu is blocked in the first round and the Nautilus script in the second. In
    // both, neither entry may be left, so whatever was written before the failure has to be taken
    // back.
    for (const QString& failing : {FolderAssociationPath(), NautilusScript()}) {
        SCOPED_TRACE(failing.toStdString());
        // A file where the entry's folder should be stops even root.
        const fs::path folder = QFileInfo(failing).absolutePath().toStdString();
        // The folder may exist from an earlier test and must go before a file can take its name,
        // while its parent has to exist for that file to be created.
        fs::remove_all(folder);
        fs::create_directories(folder.parent_path());
        std::ofstream(folder) << "";
        const AssociationError error = AddWith({"nautilus"}, QStringLiteral("/usr/bin/velmor"));
        fs::remove(folder);
        // Using a regular file as a folder in a path gives ENOTDIR. The path reported is that of
        // the entry which could not be written, not of the folder in the way.
        EXPECT_EQ(error.error, ENOTDIR);
        EXPECT_EQ(error.path, failing);
        EXPECT_FALSE(FolderAssociationExists());
        EXPECT_FALSE(QFile::exists(NautilusScript()));
    }
}

TEST_F(FolderAssociationTest, TheUsersThunarActionsStayAsTheyWere) {
    const TempFolder folder;
    folder.MakeFile("uca.xml", 0, kUsersActions);
    // copy_file neither creates folders nor replaces an existing file, so the folder is made here,
    // and the fixture has already removed any earlier uca.xml.
    fs::create_directories(QFileInfo(ThunarActions()).absolutePath().toStdString());
    fs::copy_file(folder.Path() + "/uca.xml", ThunarActions().toStdString());
    const QString mine = QString::fromUtf8(kUsersActions);

    ASSERT_FALSE(AddWith({"thunar"}, QStringLiteral("/usr/bin/velmor")));
    ASSERT_FALSE(AddWith({"thunar"}, QStringLiteral("/usr/bin/velmor")));  // again: still one
    const QString added = ReadAll(ThunarActions());
    EXPECT_EQ(added.count(QStringLiteral("<unique-id>velmor-folder-association</unique-id>")), 1);
    EXPECT_TRUE(added.contains(QStringLiteral("<command>'/usr/bin/velmor' %f</command>")));
    // The new action is the last one, directly before the closing tag.
    EXPECT_TRUE(added.contains(QStringLiteral("<directories/>\n</action>\n</actions>\n")));
    // The user's part, byte for byte, before the new action.
    EXPECT_TRUE(added.startsWith(mine.left(mine.indexOf(QStringLiteral("</actions>")))));

    ASSERT_FALSE(RemoveFolderAssociation());
    // Comparing the whole text also covers what a parse and rewrite of the XML could lose: the
    // comment, the unknown element with its single-quoted attribute, and the white space.
    EXPECT_EQ(ReadAll(ThunarActions()), mine);
}

TEST_F(FolderAssociationTest, WithoutThunarActionsOfTheirOwnTheUserKeepsTheSystemOnes) {
    const TempFolder system;
    system.MakeFile("Thunar/uca.xml", 0, kUsersActions);
    const QByteArray configDirs = qgetenv("XDG_CONFIG_DIRS");
    // Stands for the system's configuration, where the only uca.xml is at first. The association
    // has to start from that list, since a file in the user's folder would otherwise hide the
    // system's actions.
    qputenv("XDG_CONFIG_DIRS", QByteArray::fromStdString(system.Path()));
    const AssociationError error = AddWith({"thunar"}, QStringLiteral("/usr/bin/velmor"));
    // Restored before the assertion, which could leave the test. If the variable was unset before,
    // it is now set but empty, which the XDG rules treat alike.
    qputenv("XDG_CONFIG_DIRS", configDirs);
    ASSERT_FALSE(error);
    EXPECT_TRUE(ReadAll(ThunarActions()).contains(QStringLiteral("Open Terminal Here")));
    EXPECT_TRUE(ReadAll(ThunarActions()).contains(QStringLiteral("velmor-folder-association")));
    ASSERT_FALSE(RemoveFolderAssociation());
    // The user's copy stays after the removal, now equal to the system's list.
    EXPECT_EQ(ReadAll(ThunarActions()), QString::fromUtf8(kUsersActions));
}

TEST_F(FolderAssociationTest, AThunarFileThatIsNoActionListIsLeftAndRefused) {
    const QString broken = QStringLiteral("<actions><action>\n");
    fs::create_directories(QFileInfo(ThunarActions()).absolutePath().toStdString());
    {
        // The block closes the file, and so flushes it, before AddWith reads it.
        QFile file(ThunarActions());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(broken.toUtf8());
    }
    const AssociationError error = AddWith({"thunar"}, QStringLiteral("/usr/bin/velmor"));
    EXPECT_EQ(error.error, EINVAL);
    EXPECT_EQ(error.path, ThunarActions());
    // Not even the service menu remains, although nothing was wrong with it: one file manager's
    // failure undoes the whole association.
    EXPECT_FALSE(FolderAssociationExists());
    EXPECT_EQ(ReadAll(ThunarActions()), broken);
}

/// What runs program with arguments gives on its standard output, trimmed; the environment
/// without the variables that name a desktop, so that xdg-mime follows the XDG rules alone.
std::string Output(const QString& program, const QStringList& arguments,
                   const std::string& dataDirs, const std::string& configDirs) {
    // Searched on the test's own PATH, so AddWith must have restored it by now. A missing program
    // is reported by EXPECT because ASSERT cannot be used in a function that returns a value.
    const QString found = QStandardPaths::findExecutable(program);
    EXPECT_FALSE(found.isEmpty()) << program.toStdString() << " is missing";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* desktop :
         {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
          "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID"}) {
        environment.remove(QString::fromLatin1(desktop));
    }
    // Both lists are replaced, so desktop entries installed on the machine cannot decide the
    // answer. The private XDG home folders still come from the inherited environment.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), QString::fromStdString(dataDirs));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), QString::fromStdString(configDirs));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(found, arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().trimmed().toStdString();
}

// The program that opens folders is the user's file manager, or none, whatever Velmor does.
TEST_F(FolderAssociationTest, TheProgramForFoldersStaysThroughInstallAndAssociation) {
    const struct {
        const char* name;
        const char* fileManager;  // its desktop entry in the system's data folder, or none
    } cases[] = {
        {"no file manager", nullptr},
        {"a file manager", "org.gnome.Nautilus.desktop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder data;
        const TempFolder config;
        const std::string applications = data.MakeFolder("applications");
        if (c.fileManager != nullptr) {
            data.MakeFile(std::string("applications/") + c.fileManager, 0,
                          "[Desktop Entry]\nType=Application\nName=Files\nExec=nautilus %U\n"
                          "MimeType=inode/directory;\n");
        }
        // xdg-mime finds the programs for a type through the cache that update-desktop-database
        // writes into the applications folder, so this has to run after each change to that folder
        // and before the query.
        const auto refresh = [&] {
            Output(QStringLiteral("update-desktop-database"),
                   {QString::fromStdString(applications)}, data.Path(), config.Path());
        };
        const auto folderProgram = [&] {
            return Output(QStringLiteral("xdg-mime"),
                          {QStringLiteral("query"), QStringLiteral("default"),
                           QStringLiteral("inode/directory")},
                          data.Path(), config.Path());
        };
        refresh();
        const std::string before = folderProgram();
        // With no entry for folders xdg-mime prints nothing, so the expected answer is then the
        // empty string.
        EXPECT_EQ(before, c.fileManager != nullptr ? c.fileManager : "");

        // Installed as the package installs it, and the database refreshed as its trigger does.
        fs::copy_file(VELMOR_DATA_DIR "/velmor.desktop", applications + "/velmor.desktop");
        refresh();
        EXPECT_EQ(folderProgram(), before) << "installed";

        ASSERT_FALSE(
            AddWith({"nautilus", "caja", "nemo", "thunar"}, QStringLiteral("/usr/bin/velmor")));
        EXPECT_EQ(folderProgram(), before) << "associated";
        // The temporary folders are new for each case, but the private XDG home folders are not,
        // so the entries are removed before the next one.
        ASSERT_FALSE(RemoveFolderAssociation());
    }
}

// Works on text alone and needs no fixture. The result is empty for text that is refused, and
// otherwise holds the whole new list.
TEST(ThunarActionsTest, AddsIntoAnyActionListAndRefusesWhatIsNone) {
    const ThunarAction action{QStringLiteral("id-1"), QStringLiteral("V & W"), QStringLiteral("v"),
                              QStringLiteral("'v' %f"), QStringLiteral("d")};
    const QString header = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    struct Case {
        const char* name;
        QString text;
        bool readable;
    } cases[] = {
        {"none of its own yet", EmptyThunarActions(), true},
        {"an empty root in one tag", header + QStringLiteral("<actions/>\n"), true},
        {"without the declaration", QStringLiteral("<actions>\n</actions>"), true},
        {"not well-formed", header + QStringLiteral("<actions>\n<action>\n"), false},
        {"another root", header + QStringLiteral("<menu>\n</menu>\n"), false},
        {"another encoding",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<actions/>\n"), false},
        {"empty", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> added = WithThunarAction(c.text, action.uniqueId, action);
        ASSERT_EQ(added.has_value(), c.readable);
        if (!added) {
            continue;
        }
        // The ampersand in the name "V & W" has to be escaped, or the list would no longer be
        // well-formed.
        EXPECT_TRUE(added->contains(QStringLiteral("<name>V &amp; W</name>")))
            << added->toStdString();
        // What was added reads back as the list with one action, which comes out again.
        const std::optional<QString> again = WithThunarAction(*added, action.uniqueId, action);
        // The action is found by its id and replaced, so adding it twice gives the same text as
        // adding it once.
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, *added);
        const std::optional<QString> removed =
            WithThunarAction(*added, action.uniqueId, std::nullopt);
        ASSERT_TRUE(removed.has_value());
        EXPECT_FALSE(removed->contains(QStringLiteral("id-1")));
        // The list must still be readable after its only action was taken out, and removing an id
        // that is not there is no refusal.
        EXPECT_TRUE(WithThunarAction(*removed, action.uniqueId, std::nullopt).has_value());
    }
}

}  // namespace
}  // namespace velmor::app
