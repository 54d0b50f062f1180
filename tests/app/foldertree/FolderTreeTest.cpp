#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/QtText.h"
#include "app/foldertree/FolderTree.h"
#include "app/support/RecordingDialogs.h"
#include "support/TempFolder.h"

namespace velmor::app {
namespace {

namespace fs = std::filesystem;
using platform::Drive;
using platform::DriveType;

// A real desktop and documents folder in a temporary place; the drives are "/" and folders of
// the same place posing as a USB stick and a network mount.
class FolderTreeTest : public ::testing::Test {
  protected:
    // The drive source reads drives_ at the moment it is called, so a test may still add drives
    // after SetUp as long as it does so before BuildTree. The connector returns an empty
    // ShareConnection, which stands for a failed connection, until a test installs its own.
    void SetUp() override {
        desktop_ = folder_.MakeFolder("Desktop");
        documents_ = folder_.MakeFolder("Documents");
        tree_.SetPlaces({desktop_, documents_, ""});
        tree_.SetDriveSource([this] { return drives_; });
        tree_.SetShareConnector([](const listing::Share&) { return ShareConnection{}; });
        tree_.resize(420, 520);
    }
    std::string Path(const std::string& relative) const { return folder_.Path() + "/" + relative; }
    // Each item keeps in its user data the index of its record, and the path is compared there,
    // not on the label. A null result means that no node exists yet, which the tests use as proof
    // that a folder's parent was not read. A folder can appear both as a desktop folder and below
    // a drive; the first one in tree order is returned. The cast is needed because Qt's iterator
    // takes a non-const tree.
    QTreeWidgetItem* NodeOf(const std::string& path) const {
        for (QTreeWidgetItemIterator it(const_cast<FolderTree*>(&tree_)); *it != nullptr; ++it) {
            if (tree_.Records()[(*it)->data(0, Qt::UserRole).toULongLong()].path == path) {
                return *it;
            }
        }
        return nullptr;
    }
    // Covers direct children only, in the order shown, so one comparison checks both the content
    // and the sorting.
    static QStringList Texts(const QTreeWidgetItem* node) {
        QStringList texts;
        for (int i = 0; i < node->childCount(); ++i) {
            texts << node->child(i)->text(0);
        }
        return texts;
    }
    // Looks only among the direct children of the root and returns null when the name is not
    // there; callers use the result unchecked, so BuildTree has to come first.
    QTreeWidgetItem* Group(const char* name) const {
        const QTreeWidgetItem* root = tree_.topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->child(i)->text(0) == QLatin1String(name)) {
                return root->child(i);
            }
        }
        return nullptr;
    }

    testing::TempFolder folder_;
    std::string desktop_;
    std::string documents_;
    // The drive at "/" also contains the temporary folder, so a path outside the desktop can still
    // be reached by walking down from this drive.
    std::vector<Drive> drives_{{"/", "ROOT", DriveType::Fixed, "/dev/sda2"}};
    testing::RecordingDialogs dialogs_;
    // Declared last on purpose: it takes the address of dialogs_ and its drive source reads
    // drives_, so both must be built before it and destroyed after it.
    FolderTree tree_{&dialogs_};
};

TEST_F(FolderTreeTest, OpenFolderWalksDownReadingOnlyWhatItOpens) {
    folder_.MakeFolder("Desktop/a/b/c/d/e");
    tree_.BuildTree();
    const QTreeWidgetItem* root = tree_.topLevelItem(0);
    // The documents folder and the two groups come before the desktop's ordinary folders, whatever
    // the alphabet says.
    EXPECT_EQ(Texts(root), (QStringList{QStringLiteral("Documents"), QStringLiteral("Networks"),
                                        QStringLiteral("Drives"), QStringLiteral("a")}));
    // Built: the desktop's own folders are known and none of them is read yet, so a start
    // beside thousands of folders reads one folder; each offers to be expanded.
    ASSERT_NE(NodeOf(Path("Desktop/a")), nullptr);
    EXPECT_EQ(NodeOf(Path("Desktop/a/b")), nullptr);
    EXPECT_EQ(NodeOf(Path("Desktop/a"))->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

    // Created after the build, so the count covers only the openings below.
    QSignalSpy changing(&tree_, &FolderTree::FolderChanging);
    // The trailing slash is dropped: the selected path and the signal both carry the path without
    // it. One signal is expected for the whole walk, not one for each of a, b and c.
    ASSERT_TRUE(tree_.OpenFolder(Path("Desktop/a/b/c/")));
    EXPECT_EQ(tree_.SelectedPath(), Path("Desktop/a/b/c"));
    ASSERT_EQ(changing.count(), 1);
    EXPECT_EQ(changing[0][0].value<std::string>(), Path("Desktop/a/b/c"));
    // The way down and the opened folder are read; d's children are not.
    ASSERT_NE(NodeOf(Path("Desktop/a/b/c/d")), nullptr);
    EXPECT_EQ(NodeOf(Path("Desktop/a/b/c/d/e")), nullptr);
    // Expanding reads the children during the call itself; the next line looks for them without
    // running the event loop.
    NodeOf(Path("Desktop/a/b/c/d"))->setExpanded(true);
    ASSERT_NE(NodeOf(Path("Desktop/a/b/c/d/e")), nullptr);
    // A folder without subfolders stops offering to be expanded once it is read.
    NodeOf(Path("Desktop/a/b/c/d/e"))->setExpanded(true);
    EXPECT_EQ(NodeOf(Path("Desktop/a/b/c/d/e"))->childIndicatorPolicy(),
              QTreeWidgetItem::DontShowIndicatorWhenChildless);

    // The selected folder again: nothing is listed a second time.
    ASSERT_TRUE(tree_.OpenFolder(Path("Desktop/a/b/c")));
    EXPECT_EQ(changing.count(), 1);
}

// The home folder stands in for a missing desktop folder; its name also shows below "Drives".
TEST_F(FolderTreeTest, TheRootIsNamedAsTheDesktop) {
    const std::string home = folder_.MakeFolder("home");
    tree_.SetPlaces({home, documents_, ""});
    // Mounting the drive at the temporary folder puts "home" right below it, so the same folder
    // appears twice: as the root and as a child of the drive.
    drives_ = {{folder_.Path(), "DISK", DriveType::Fixed, ""}};
    tree_.BuildTree();
    EXPECT_EQ(tree_.topLevelItem(0)->text(0), QStringLiteral("デスクトップ"));
    const QTreeWidgetItem* underDrive = nullptr;
    // Starting at the group skips the root, which comes earlier in the walk. The iterator does not
    // stop at the group's end but would run on through the nodes after it, hence the break at the
    // first match.
    for (QTreeWidgetItemIterator it(Group("Drives")); *it != nullptr; ++it) {
        if ((*it)->text(0) == QStringLiteral("home")) {
            underDrive = *it;
            break;
        }
    }
    ASSERT_NE(underDrive, nullptr);
    EXPECT_NE(tree_.topLevelItem(0)->text(0), underDrive->text(0));
}

TEST_F(FolderTreeTest, OpenFolderOfNewMissingAndLookAlikePaths) {
    folder_.MakeFolder("Desktop/a");
    // Shares its first letters with the desktop's path without lying below it, so a plain prefix
    // comparison would look for it in the wrong branch.
    folder_.MakeFolder("Desktop2/x");
    tree_.BuildTree();
    folder_.MakeFolder("Desktop/a/new/deeper");
    QSignalSpy changing(&tree_, &FolderTree::FolderChanging);

    // Made after the build: its parent is read again, and the folder itself is opened.
    ASSERT_TRUE(tree_.OpenFolder(Path("Desktop/a/new/deeper")));
    EXPECT_EQ(tree_.SelectedPath(), Path("Desktop/a/new/deeper"));
    ASSERT_EQ(changing.count(), 1);
    EXPECT_EQ(changing[0][0].value<std::string>(), Path("Desktop/a/new/deeper"));
    ASSERT_TRUE(tree_.OpenFolder(Path("Desktop/a")));
    EXPECT_EQ(tree_.currentItem()->childCount(), 1);  // read again, nothing twice

    const std::string missing = Path("Desktop/none");
    EXPECT_FALSE(tree_.OpenFolder(missing));
    // Compares the whole list of messages, so it also shows that the successful openings above
    // reported nothing. The failed one leaves the selection where it was.
    EXPECT_EQ(dialogs_.MessageTexts(),
              QStringList{QStringLiteral("展開出来ないディレクトリ ") + ToQString(missing)});
    EXPECT_EQ(tree_.SelectedPath(), Path("Desktop/a"));

    // Only a name in common with the desktop: found below the root drive, not the desktop.
    ASSERT_TRUE(tree_.OpenFolder(Path("Desktop2/x")));
    const QTreeWidgetItem* node = tree_.currentItem();
    ASSERT_EQ(tree_.SelectedPath(), Path("Desktop2/x"));
    // Climbs from x through Desktop2 and the folders above it until the node right below the
    // group, which is the drive. In any other branch the climb would pass the root and get a null
    // parent, and the assertion ends the test before that is used.
    while (node->parent() != Group("Drives")) {
        node = node->parent();
        ASSERT_NE(node, nullptr);
    }
    EXPECT_EQ(node->text(0), QStringLiteral("(/) ROOT"));
}

TEST_F(FolderTreeTest, ChildrenInNaturalOrderAndRenamedNodeSortedAgain) {
    for (const char* name : {"Folder2", "10000", "Folder10", "2008", "b"}) {
        folder_.MakeFolder(std::string("Desktop/x/") + name);
    }
    tree_.BuildTree();
    ASSERT_TRUE(tree_.OpenFolder(Path("Desktop/x")));
    const QTreeWidgetItem* x = tree_.currentItem();
    // Names made of digits go by value, so 2008 precedes 10000 although a comparison by characters
    // would reverse them. Digits after letters do not count that way: Folder10 stays before
    // Folder2.
    EXPECT_EQ(Texts(x),
              (QStringList{QStringLiteral("2008"), QStringLiteral("10000"), QStringLiteral("b"),
                           QStringLiteral("Folder10"), QStringLiteral("Folder2")}));

    // The folder is renamed on disk first; RenameFolderNode then brings the tree in line, given
    // the old name, the new name and the parent's path. The node moves from third place to last,
    // and x must remain the same item, as its pointer is used again.
    fs::rename(Path("Desktop/x/b"), Path("Desktop/x/zz"));
    tree_.RenameFolderNode("b", "zz", Path("Desktop/x"));
    EXPECT_EQ(Texts(x), (QStringList{QStringLiteral("2008"), QStringLiteral("10000"),
                                     QStringLiteral("Folder10"), QStringLiteral("Folder2"),
                                     QStringLiteral("zz")}));
    EXPECT_NE(NodeOf(Path("Desktop/x/zz")), nullptr);
    EXPECT_EQ(NodeOf(Path("Desktop/x/b")), nullptr);
}

TEST_F(FolderTreeTest, LabelEditAsksForTheRenameAndKeysOfTheTree) {
    folder_.MakeFolder("Desktop/x/old");
    tree_.BuildTree();
    tree_.show();
    // The label editor is looked up through the focus widget, which needs a window that is really
    // on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree_));
    QSignalSpy renaming(&tree_, &FolderTree::FolderRenameRequested);
    QSignalSpy refreshing(&tree_, &FolderTree::RefreshRequested);

    ASSERT_TRUE(tree_.OpenFolder("/"));
    QTest::keyClick(&tree_, Qt::Key_F2);
    // Drives keep their names.
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);

    ASSERT_TRUE(tree_.OpenFolder(Path("Desktop/x/old")));
    QTest::keyClick(&tree_, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("新しい"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The signal may already have come during the key click. The count is tested first because
    // wait() looks only for a further emission and would then run into its two seconds.
    ASSERT_TRUE(renaming.count() == 1 || renaming.wait(2000));
    EXPECT_EQ(renaming[0][0].value<std::string>(), Path("Desktop/x/old"));
    EXPECT_EQ(renaming[0][1].toString(), QStringLiteral("新しい"));
    // Until the rename is reported back, the label is the name on disk.
    EXPECT_EQ(tree_.currentItem()->text(0), QStringLiteral("old"));

    QTest::keyClick(&tree_, Qt::Key_F5);
    EXPECT_EQ(refreshing.count(), 1);
}

TEST_F(FolderTreeTest, StartFolderAndZephShowTheProgramFolderIcon) {
    for (const char* name : {"plain", "start", "ZEPH"}) {
        folder_.MakeFolder(std::string("Desktop/") + name);
    }
    // Icons have no comparison of their own, so both are drawn at 16 pixels and compared as
    // images.
    const auto looksLike = [](const QTreeWidgetItem* node, QStyle::StandardPixmap icon) {
        return node->icon(0).pixmap(16).toImage() ==
               QApplication::style()->standardIcon(icon).pixmap(16).toImage();
    };
    // The two pictures must differ for this test to tell anything.
    ASSERT_NE(QApplication::style()->standardIcon(QStyle::SP_DirIcon).pixmap(16).toImage(),
              QApplication::style()->standardIcon(QStyle::SP_DirLinkIcon).pixmap(16).toImage());
    tree_.SetPlaces({desktop_, documents_, Path("Desktop/start")});
    tree_.BuildTree();
    EXPECT_TRUE(looksLike(NodeOf(Path("Desktop/start")), QStyle::SP_DirLinkIcon));
    EXPECT_TRUE(looksLike(NodeOf(Path("Desktop/ZEPH")), QStyle::SP_DirLinkIcon));
    EXPECT_TRUE(looksLike(NodeOf(Path("Desktop/plain")), QStyle::SP_DirIcon));

    // No BuildTree follows: setting the places must update the nodes already there, moving the
    // special icon from "start" to "plain".
    tree_.SetPlaces({desktop_, documents_, Path("Desktop/plain")});
    EXPECT_TRUE(looksLike(NodeOf(Path("Desktop/start")), QStyle::SP_DirIcon));
    EXPECT_TRUE(looksLike(NodeOf(Path("Desktop/plain")), QStyle::SP_DirLinkIcon));
    EXPECT_TRUE(looksLike(Group("Drives")->child(0), QStyle::SP_DriveHDIcon));
}

TEST_F(FolderTreeTest, DrivesShownBySearchDrivesAndAddedOnDemand) {
    const std::string usb = folder_.MakeFolder("usb");
    folder_.MakeFolder("usb/photos/2008");
    const std::string net = folder_.MakeFolder("net");
    drives_.push_back({usb, "USBSTICK", DriveType::Removable, "/dev/sdb1"});
    drives_.push_back({net, "ネットワーク ドライブ", DriveType::Remote, "srv:/x"});
    // No folder is made for this one; its node is expected from the drive entry alone.
    drives_.push_back({"/media/dvd", "CD-ROM", DriveType::CdRom, "/dev/sr0"});
    const QString rootText = QStringLiteral("(/) ROOT");
    const QString usbText = ToQString("(" + usb + ") USBSTICK");
    const QString netText = ToQString("(" + net + ") ネットワーク ドライブ");
    const QString cdText = QStringLiteral("(/media/dvd) CD-ROM");
    // The number says what to leave out: 1 drops remote drives, 2 drops removable ones and CDs,
    // and 3 drops what both drop. With 7 the fixed drive goes as well and the group is empty.
    struct Case {
        const char* name;
        int searchDrives;
        QStringList shown;
    } cases[] = {
        {"all", 0, {rootText, usbText, netText, cdText}},
        {"no remote", 1, {rootText, usbText, cdText}},
        {"no removable or CD", 2, {rootText, netText}},
        {"fixed only", 3, {rootText}},
        {"none", 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes effect with the BuildTree after it.
        tree_.SetSearchDrives(c.searchDrives);
        tree_.BuildTree();
        EXPECT_EQ(Texts(Group("Drives")), c.shown);
    }

    // The setting hides the USB drive, yet opening a path on it adds its node. The network drive
    // stays hidden, so only the drive that is needed is added.
    tree_.SetSearchDrives(3);
    tree_.BuildTree();
    ASSERT_TRUE(tree_.OpenFolder(usb + "/photos"));
    EXPECT_EQ(tree_.SelectedPath(), usb + "/photos");
    EXPECT_EQ(Texts(Group("Drives")), (QStringList{rootText, usbText}));
    EXPECT_EQ(tree_.currentItem()->parent()->text(0), usbText);
    EXPECT_EQ(tree_.currentItem()->childCount(), 1);  // 2008, read as it was opened
    EXPECT_FALSE(tree_.Records()[tree_.currentItem()->parent()->data(0, Qt::UserRole).toULongLong()]
                     .renamable);
}

TEST_F(FolderTreeTest, SharesOfTheListConnectedOrReported) {
    const std::string program = folder_.MakeFolder("program");
    const std::string mounted = folder_.MakeFolder("gvfs/pub");
    folder_.MakeFolder("gvfs/pub/docs/2024");
    // Once the C++ escapes are resolved, the file holds two shares with options and a third line
    // starting with a semicolon, which is taken as a comment and never reaches the connector.
    folder_.MakeFile("program/_netdrive.txt", 0,
                     "\\\\srv\\pub\\ /Uguest\n\\\\srv\\dead /Uguest /Psecret\n; \\\\srv\\x\n");
    std::vector<std::string> asked;
    tree_.SetShareConnector([&](const listing::Share& share) {
        asked.push_back(share.path);
        return share.path == "//srv/pub" ? ShareConnection{mounted} : ShareConnection{};
    });
    tree_.SetProgramFolder(program);
    tree_.BuildTree();

    // The connector receives the paths with forward slashes and without the trailing one, in the
    // order of the file.
    EXPECT_EQ(asked, (std::vector<std::string>{"//srv/pub", "//srv/dead"}));
    EXPECT_EQ(Texts(Group("Networks")), QStringList{QStringLiteral("//srv/pub")});
    EXPECT_EQ(dialogs_.MessageTexts(),
              QStringList{QStringLiteral("Network Connection Error\n\n//srv/dead")});
    EXPECT_EQ(Texts(Group("Networks")->child(0)), QStringList{QStringLiteral("docs")});

    // A path on the share is translated to the folder where it is mounted: //srv/pub/docs/2024 is
    // selected as docs/2024 below gvfs/pub. The mounted path itself leads to the same branch, not
    // to the one below the root drive.
    ASSERT_TRUE(tree_.OpenFolder("//srv/pub/docs/2024"));
    EXPECT_EQ(tree_.SelectedPath(), mounted + "/docs/2024");
    ASSERT_TRUE(tree_.OpenFolder(mounted + "/docs"));
    EXPECT_EQ(tree_.currentItem()->parent(), Group("Networks")->child(0));

    // This share is not in the list, so it is tried when opened. The message names the share
    // alone, without the folder x.
    EXPECT_FALSE(tree_.OpenFolder("\\\\srv\\other\\x"));
    EXPECT_EQ(dialogs_.MessageTexts().last(),
              QStringLiteral("Network Connection Error\n\n//srv/other"));
    // The password given in the list must not reach the user through any message.
    for (const QString& text : dialogs_.MessageTexts()) {
        EXPECT_FALSE(text.contains(QStringLiteral("secret")));
    }
}

TEST_F(FolderTreeTest, DeletedFolderGoesToTheTrashAfterTheQuestion) {
    folder_.MakeFile("Desktop/x/old album/p.jpg", 0, "picture");
    tree_.BuildTree();
    const std::string album = Path("Desktop/x/old album");
    const QString question =
        QStringLiteral("\"") + ToQString(album) + QStringLiteral("\" をゴミ箱へ移動しますか？");

    ASSERT_TRUE(tree_.OpenFolder(album));
    // A refusal gives no value and leaves the folder in place; after consent the result is the
    // parent's path.
    dialogs_.Answer({false});
    EXPECT_EQ(tree_.DeleteSelectedFolder(), std::nullopt);
    EXPECT_TRUE(fs::exists(album));

    dialogs_.Answer({true});
    EXPECT_EQ(tree_.DeleteSelectedFolder(), Path("Desktop/x"));
    ASSERT_EQ(dialogs_.questions.size(), 2U);
    EXPECT_EQ(dialogs_.questions[1].text, question);
    EXPECT_EQ(dialogs_.questions[1].title, QStringLiteral("確認:Velmor"));
    EXPECT_TRUE(dialogs_.questions[1].okCancel);
    const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
    EXPECT_FALSE(fs::exists(album));
    // The trash keeps the folder under files and a description of the same name under info. Its
    // Path line is percent-encoded, so the space in "old album" becomes %20 while the slashes
    // stay.
    EXPECT_TRUE(fs::exists(trash + "/files/old album/p.jpg"));
    std::ifstream info(trash + "/info/old album.trashinfo");
    std::string header, path;
    std::getline(info, header);
    std::getline(info, path);
    EXPECT_EQ(header, "[Trash Info]");
    EXPECT_EQ(path, "Path=" + Path("Desktop/x/old%20album"));

    // Drives, groups and the fixed places are never offered.
    for (const std::string& fixed : {std::string("/"), desktop_, documents_}) {
        SCOPED_TRACE(fixed);
        ASSERT_TRUE(tree_.OpenFolder(fixed));
        EXPECT_EQ(tree_.DeleteSelectedFolder(), std::nullopt);
    }
    // Still the two questions from above: for the fixed folders the deletion gives up before
    // asking.
    EXPECT_EQ(dialogs_.questions.size(), 2U);
}

TEST_F(FolderTreeTest, AFolderTheTrashRefusesStaysAndTheMessageSaysWhy) {
    const std::string album = folder_.MakeFolder("Desktop/album");
    tree_.BuildTree();
    // A file where the trash folder should be: nothing can go there, whoever runs the test.
    const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
    fs::remove_all(trash);
    fs::create_directories(std::getenv("XDG_DATA_HOME"));
    std::ofstream(trash) << "";
    ASSERT_TRUE(tree_.OpenFolder(album));
    dialogs_.Answer({true});

    // The parent is returned although nothing was moved, so the value alone does not tell whether
    // the deletion worked.
    EXPECT_EQ(tree_.DeleteSelectedFolder(), desktop_);
    // Removed ahead of the checks, because a failing ASSERT leaves the test at once and the file
    // would then block the trash for later tests.
    fs::remove(trash);
    EXPECT_TRUE(fs::is_directory(album));
    ASSERT_EQ(dialogs_.messages.size(), 1U);
    // The system's reason is ENOTDIR, since a component of the trash path is a plain file.
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("ごみ箱へ移動できませんでした。\n\n") +
                                             ToQString(album) + QStringLiteral("\n") +
                                             QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    EXPECT_EQ(dialogs_.messages[0].icon, MessageIcon::Error);
}

TEST_F(FolderTreeTest, PictureOfTheDrives) {
    drives_.push_back({folder_.MakeFolder("usb"), "USBSTICK", DriveType::Removable, ""});
    drives_.push_back({folder_.MakeFolder("dvd"), "CD-ROM", DriveType::CdRom, ""});
    drives_.push_back({folder_.MakeFolder("nas"), "ネットワーク ドライブ", DriveType::Remote, ""});
    folder_.MakeFolder("Desktop/写真/2008");
    folder_.MakeFolder("Documents/仕事");
    tree_.SetSearchDrives(0);
    tree_.BuildTree();
    ASSERT_TRUE(tree_.OpenFolder(desktop_ + "/写真"));
    tree_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree_));
    // Without this variable the test only checks that the tree can be drawn. When it is set, the
    // picture is saved there, and a folder that cannot be written to fails the test.
    const char* folder = std::getenv("VELMOR_SCREENSHOT_DIR");
    const QImage image = tree_.grab().toImage();
    ASSERT_FALSE(image.isNull());
    if (folder != nullptr) {
        ASSERT_TRUE(
            image.save(QString::fromLocal8Bit(folder) + QStringLiteral("/tree-drives.png")));
    }
}

}  // namespace
}  // namespace velmor::app
