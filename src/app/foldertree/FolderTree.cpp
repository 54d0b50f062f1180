/*
 * Shows folders as a tree that is read one folder at a time. Each node carries an index into
 * records_, where its path, whether it has been read and whether it may be renamed are kept.
 * BuildTree makes the fixed nodes, the shares and the drives; ListSubfolders adds a folder's
 * children when the node is expanded or a path leads through it. OpenFolder picks a starting node
 * that contains the folder and walks down from there, so BuildTree must have run first. An edited
 * label goes out as a signal, and RenameFolderNode takes in the finished rename.
 */
#include "app/foldertree/FolderTree.h"
#include "app/FocusFrame.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QScrollBar>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <unordered_set>

#include "app/QtText.h"
#include "app/ThemeIcon.h"
#include "app/dialogs/TrashWithReport.h"
#include "app/dialogs/UserDialogs.h"
#include "app/foldertree/FileManager.h"
#include "listing/NaturalOrder.h"
#include "platform/EntryChange.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace velmor::app {

namespace {

// Holds a node's index into records_, not the path itself.
constexpr int kRecordRole = Qt::UserRole;
// Stands in for a path in the "Networks" and "Drives" nodes, which are no folders; code that hands
// a path on has to check for it.
constexpr char kGroupPath[] = "NULL";
// The root is the desktop, as the desktop's own file manager names it; the folder behind it may
// be the home folder, whose name would also appear below "Drives".
constexpr char kDesktop[] = "デスクトップ";
constexpr char kNetworks[] = "Networks";
constexpr char kDrives[] = "Drives";
constexpr char kShareList[] = "_netdrive.txt";
// A folder with this name, in upper or lower case, gets the link icon wherever it is in the tree.
constexpr char kProgramFolderName[] = "zeph";
constexpr char kCannotOpen[] = "展開出来ないディレクトリ ";
constexpr char kCannotOpenDrive[] = "展開出来ないドライブ ";
constexpr char kShareError[] = "Network Connection Error\n\n";
constexpr char kDeleteQuestion[] = "\" をゴミ箱へ移動しますか？";
constexpr char kDeleteCaption[] = "確認:Velmor";

/// path lies in base or is base itself ("/home/a2" does not lie in "/home/a").
bool IsInside(const std::string& path, const std::string& base, std::string& rest) {
    // An empty base would match the start of any path, so a place that is not set is ruled out
    // first. rest is written only when the answer is true.
    if (base.empty() || path.compare(0, base.size(), base) != 0) {
        return false;
    }
    if (path.size() == base.size()) {
        rest.clear();
        return true;
    }
    // The character after base must be a slash, except for "/", which ends in one itself.
    // "/home/a/b/c" in "/home/a" loses eight characters and leaves "b/c"; "/usr/lib" in "/" loses
    // one and leaves "usr/lib".
    if (base == "/" || path[base.size()] == '/') {
        rest = path.substr(base == "/" ? 1 : base.size() + 1);
        return true;
    }
    return false;
}

using platform::LastComponent;

// Whether node lies in the subtree of ancestor.
bool IsBelow(const QTreeWidgetItem* node, const QTreeWidgetItem* ancestor) {
    // Starts at the parent, so a node does not count as below itself.
    for (const QTreeWidgetItem* up = node->parent(); up != nullptr; up = up->parent()) {
        if (up == ancestor) {
            return true;
        }
    }
    return false;
}

bool IsSharePath(const std::string& path) {
    return path.starts_with("//") || path.starts_with("\\\\");
}

QStyle::StandardPixmap DriveIcon(platform::DriveType type) {
    switch (type) {
        case platform::DriveType::Removable:
            return QStyle::SP_DriveFDIcon;
        case platform::DriveType::Remote:
            return QStyle::SP_DriveNetIcon;
        case platform::DriveType::CdRom:
            return QStyle::SP_DriveCDIcon;
        default:
            return QStyle::SP_DriveHDIcon;
    }
}

}  // namespace

FolderTree::FolderTree(UserDialogs* dialogs, QWidget* parent)
    : QTreeWidget(parent),
      dialogs_(dialogs),
      collator_(TextScheme()),
      driveSource_(platform::ReadMounts) {
    setObjectName(QStringLiteral("TreeView"));
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setIndentation(12);
    // Deep folders scroll sideways rather than lose their names to the pane's width.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The only column is also the last one, and stretching it would override the resize mode set
    // above.
    header()->setStretchLastSection(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Labels are edited only on request (F2, the pop-up), never by a click.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Once the user scrolls, the tree stays where the user put it.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        // actionTriggered comes from the user's scrolling, not from setValue, so ShowSelected can
        // move the bars without ending its own following.
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { followSelected_ = false; });
    }
    connect(this, &QTreeWidget::itemExpanded, this, &FolderTree::Expanding);
    // itemChanged also fires for texts, icons and flags set by the code; EditFinished tells a
    // user's edit apart by editing_.
    connect(this, &QTreeWidget::itemChanged, this, &FolderTree::EditFinished);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
                // There is no current item once the tree is emptied, and then there is no folder
                // to report. For the two group nodes the path sent is kGroupPath.
                if (current != nullptr) {
                    emit FolderChanging(RecordOf(current).path);
                }
            });
}

// Only the icons are redone here, since the start path decides one of them. The desktop and
// documents nodes get their new paths when BuildTree runs next.
void FolderTree::SetPlaces(const TreePlaces& places) {
    places_ = places;
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
        if (!IsDriveOrShare(*it)) {
            SetFolderIcon(*it);
        }
    }
}

void FolderTree::SetProgramFolder(const std::string& folder) {
    programFolder_ = folder;
}

// Like the program folder and the drive source, this is read by BuildTree, so a change shows when
// the tree is next built.
void FolderTree::SetSearchDrives(int searchDrives) {
    searchDrives_ = searchDrives;
}

void FolderTree::SetDriveSource(DriveSource source) {
    driveSource_ = std::move(source);
}

void FolderTree::SetShareConnector(ShareConnector connector) {
    shareConnector_ = std::move(connector);
}

// Nodes find their records by position. Taking a single record out would shift the later ones
// under the wrong nodes, so records_ is emptied only together with the tree.
FolderNode& FolderTree::RecordOf(const QTreeWidgetItem* node) {
    return records_[node->data(0, kRecordRole).toULongLong()];
}

const FolderNode& FolderTree::RecordOf(const QTreeWidgetItem* node) const {
    return records_[node->data(0, kRecordRole).toULongLong()];
}

// listed is passed as true for the nodes BuildTree fills itself and for the groups, which have no
// folder to read; Expanding then leaves them alone.
QTreeWidgetItem* FolderTree::NewNode(QTreeWidgetItem* parent, const QString& text, std::string path,
                                     bool listed, bool renamable) {
    records_.push_back({std::move(path), listed, renamable});
    auto* node = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, text);
    // The record was appended just above, so the last index is this node's.
    node->setData(0, kRecordRole, static_cast<qulonglong>(records_.size() - 1));
    // Not read yet: whether it has subfolders is told when it is expanded.
    if (!listed) {
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    return node;
}

bool FolderTree::IsDriveOrShare(const QTreeWidgetItem* node) const {
    // The root has no parent. Without the first test it would count as a drive or share whenever
    // drives_ or networks_ is still null.
    return node->parent() != nullptr && (node->parent() == drives_ || node->parent() == networks_);
}

void FolderTree::SetFolderIcon(QTreeWidgetItem* node) {
    const FolderNode& record = RecordOf(node);
    // The first four icons rest on the order in which BuildTree makes its nodes: root 0, documents
    // 1, networks 2, drives 3. Another node made among them would shift the icons.
    const std::size_t index = node->data(0, kRecordRole).toULongLong();
    QStyle::StandardPixmap icon = QStyle::SP_DirIcon;
    if (index == 0) {
        icon = QStyle::SP_DesktopIcon;
    } else if (index == 1) {
        icon = QStyle::SP_DirHomeIcon;
    } else if (index == 2) {
        icon = QStyle::SP_DriveNetIcon;
    } else if (index == 3) {
        icon = QStyle::SP_ComputerIcon;
    } else if ((!places_.startPath.empty() && record.path == places_.startPath) ||
               node->text(0).compare(QLatin1String(kProgramFolderName), Qt::CaseInsensitive) == 0) {
        icon = QStyle::SP_DirLinkIcon;
    }
    node->setIcon(0, StandardIcon(icon));
}

const QIcon& FolderTree::StandardIcon(QStyle::StandardPixmap pixmap) {
    // try_emplace adds an empty icon only for a pixmap not met before, so ThemeIcon is asked once
    // for each kind and not once for each node.
    const auto [at, added] = icons_.try_emplace(pixmap);
    if (added) {
        at->second = ThemeIcon(pixmap);
    }
    return at->second;
}

bool FolderTree::IsShown(platform::DriveType type) const {
    using platform::DriveType;
    // 0 shows all drives, 1 leaves out remote ones, 2 leaves out removable ones and CD drives but
    // keeps remote ones, 3 shows fixed ones only. Any other value shows none.
    switch (searchDrives_) {
        case 0:
            return true;
        case 1:
            return type != DriveType::Remote;
        case 2:
            return type != DriveType::Removable && type != DriveType::CdRom;
        case 3:
            return type == DriveType::Fixed;
        default:
            return false;
    }
}

void FolderTree::BuildTree() {
    // clear() deletes the nodes, so the pointers kept to them are reset along with it. The records
    // go after the nodes, which leaves no node with an index into an emptied list, and numbering
    // starts at 0 again, as SetFolderIcon needs.
    clear();
    records_.clear();
    shares_.clear();
    editing_ = nullptr;
    drives_ = nullptr;
    documents_ = nullptr;
    networks_ = nullptr;
    const std::string& desktop = places_.desktop;
    auto* root = NewNode(nullptr, FixedText(kDesktop), desktop, true, false);
    documents_ =
        NewNode(root, ToQString(LastComponent(places_.documents)), places_.documents, true, false);
    networks_ = NewNode(root, FixedText(kNetworks), kGroupPath, true, false);
    drives_ = NewNode(root, FixedText(kDrives), kGroupPath, true, false);
    for (QTreeWidgetItem* node : {root, documents_, networks_, drives_}) {
        SetFolderIcon(node);
    }
    if (!programFolder_.empty()) {
        for (const listing::Share& share :
             listing::ReadShareList(platform::JoinPath(programFolder_, kShareList))) {
            // A share that cannot be connected gets no node, and the loop goes on with the next.
            AddShareNode(share);
        }
    }
    root->setExpanded(true);

    // The desktop's own subfolders follow the three special children; the shares' and the
    // drives' come next. Nothing further down is read until it is expanded or opened.
    ListSubfolders(root);
    for (const ShareNode& share : shares_) {
        ListSubfolders(share.node);
    }
    ListSubfolders(documents_);

    // Keeps the drives that IsShown leaves out as well: StartingNode looks among them for the
    // drive of a folder to be opened.
    mounts_ = driveSource_ ? driveSource_() : std::vector<platform::Drive>{};
    for (const platform::Drive& drive : mounts_) {
        if (IsShown(drive.type)) {
            ListSubfolders(AddDriveNode(drive));
        }
    }
    drives_->setExpanded(true);
}

QTreeWidgetItem* FolderTree::AddDriveNode(const platform::Drive& drive) {
    // A drive with root "/media/usb" and label "Data" reads "(/media/usb) Data".
    auto* node = NewNode(drives_, ToQString("(" + drive.root + ") " + drive.label), drive.root,
                         false, false);
    node->setIcon(0, StandardIcon(DriveIcon(drive.type)));
    return node;
}

QTreeWidgetItem* FolderTree::AddShareNode(const listing::Share& share) {
    const ShareConnection connection = shareConnector_ ? shareConnector_(share) : ShareConnection{};
    // A share the user chose not to connect is passed over in silence; other failures are
    // reported. Either way the caller gets null.
    if (!connection.folder) {
        if (!connection.cancelled) {
            dialogs_->Show(FixedText(kShareError) + ToQString(share.path), MessageIcon::Warning);
        }
        return nullptr;
    }
    // The node's path is the local folder the share is reached through. The share's own name goes
    // into shares_, where ShareStart looks it up.
    auto* node = NewNode(networks_, ToQString(share.path), *connection.folder, false, false);
    node->setIcon(0, StandardIcon(QStyle::SP_DriveNetIcon));
    shares_.push_back({share.path, node});
    return node;
}

void FolderTree::ListSubfolders(QTreeWidgetItem* node) {
    // A copy, because NewNode below adds to records_ while the path is still in use.
    const std::string path = RecordOf(node).path;
    const auto entries = platform::ReadFolder(path);
    if (!entries) {
        // The node is not marked as listed, so opening a path through it tries again. Without
        // children it loses its arrow.
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        return;
    }
    // Read again, a node keeps the children it has and gains the folders made since.
    std::unordered_set<std::string> known;
    for (int i = 0; i < node->childCount(); ++i) {
        known.insert(RecordOf(node->child(i)).path);
    }
    for (const auto& entry : *entries) {
        const std::string childPath = platform::JoinPath(path, entry.name);
        if (entry.isFolder && !known.contains(childPath)) {
            // New children start unread, and only nodes made here may be renamed or deleted.
            SetFolderIcon(NewNode(node, ToQString(entry.name), childPath, false, true));
        }
    }
    RecordOf(node).listed = true;
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // The root's children stay in the order they were added, which leaves documents, networks and
    // drives ahead of the desktop's own folders.
    if (node->parent() != nullptr) {
        SortChildren(node);
    }
}

void FolderTree::SortChildren(QTreeWidgetItem* node) {
    if (node->childCount() < 2) {
        return;
    }
    QList<QTreeWidgetItem*> children = node->takeChildren();
    std::stable_sort(
        children.begin(), children.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
            // Compares the names from the recorded paths rather than the labels; the stable sort
            // keeps names that compare equal in their order.
            return listing::NaturalCompare(LastComponent(RecordOf(a).path),
                                           LastComponent(RecordOf(b).path), collator_) < 0;
        });
    node->addChildren(children);
}

void FolderTree::Expanding(QTreeWidgetItem* node) {
    // A node is read at its first expansion only. Folders made later come in when SelectAlong
    // misses one, or with the next BuildTree.
    if (!RecordOf(node).listed) {
        ListSubfolders(node);
    }
}

QTreeWidgetItem* FolderTree::ShareStart(const std::string& folder, std::string& rest) {
    // Splits a share path into the share and the way below it. In "//srv/pub/x/y" the slash after
    // the server is at 5 and the one after the share at 9, so share is "//srv/pub" and rest is
    // "x/y".
    std::string path = folder;
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::size_t server = path.find('/', 2);
    const std::size_t shareEnd =
        server == std::string::npos ? path.size() : path.find('/', server + 1);
    // When the path ends with the share's name, shareEnd is npos: the whole path is the share, and
    // rest is empty.
    const std::string share = path.substr(0, std::min(shareEnd, path.size()));
    rest = shareEnd == std::string::npos ? std::string() : path.substr(shareEnd + 1);
    for (const ShareNode& known : shares_) {
        if (known.share == share) {
            return known.node;
        }
    }
    // A share that is not in the tree yet is connected now and keeps its node until the tree is
    // rebuilt.
    QTreeWidgetItem* node = AddShareNode({share, {}, {}});
    if (node != nullptr) {
        ListSubfolders(node);
    }
    return node;
}

QTreeWidgetItem* FolderTree::StartingNode(const std::string& folder, std::string& rest) {
    // The order decides where a folder reachable in several places is selected: below the desktop
    // first, then documents, the shares, and last its drive. The test that matches also fills
    // rest.
    if (IsInside(folder, places_.desktop, rest)) {
        return topLevelItem(0);
    }
    if (IsInside(folder, places_.documents, rest)) {
        return documents_;
    }
    for (const ShareNode& share : shares_) {
        if (IsInside(folder, RecordOf(share.node).path, rest)) {
            return share.node;
        }
    }
    const platform::Drive* drive = platform::DriveOf(mounts_, folder);
    if (drive == nullptr) {
        dialogs_->Show(FixedText(kCannotOpenDrive) + ToQString(folder), MessageIcon::Warning);
        return nullptr;
    }
    // Called for rest alone: the drive has been found already.
    IsInside(folder, drive->root, rest);
    for (int i = 0; i < drives_->childCount(); ++i) {
        if (RecordOf(drives_->child(i)).path == drive->root) {
            return drives_->child(i);
        }
    }
    // The drive has no node, for example because IsShown left it out; opening a folder on it adds
    // one after all.
    QTreeWidgetItem* node = AddDriveNode(*drive);
    ListSubfolders(node);
    return node;
}

bool FolderTree::OpenFolder(const std::string& requested) {
    // Before BuildTree there is no node to start from, and this fails without a message.
    if (topLevelItemCount() == 0) {
        return false;
    }
    // Share paths go first, because they are no local paths: the folder check needs the share's
    // local folder, which is known only once it is connected.
    if (IsSharePath(requested)) {
        std::string rest;
        QTreeWidgetItem* node =
            ShareStart(std::string(platform::WithoutTrailingSlashes(requested)), rest);
        if (node == nullptr) {
            return false;
        }
        if (!platform::CanEnterFolder(platform::JoinPath(RecordOf(node).path, rest)) ||
            !SelectAlong(node, rest)) {
            dialogs_->Show(FixedText(kCannotOpen) + ToQString(requested), MessageIcon::Warning);
            return false;
        }
        return true;
    }
    if (requested.empty() || !platform::CanEnterFolder(requested)) {
        dialogs_->Show(FixedText(kCannotOpen) + ToQString(requested), MessageIcon::Warning);
        return false;
    }
    // Links never become nodes: a folder reached through one is found under its real path.
    std::vector<std::string> ways{requested};
    if (const auto real = platform::RealPath(requested); real && *real != requested) {
        ways.push_back(*real);
    }
    // The path as requested is tried first, so a folder is selected where the user named it if the
    // tree can show it there.
    for (const std::string& folder : ways) {
        std::string rest;
        QTreeWidgetItem* node =
            StartingNode(std::string(platform::WithoutTrailingSlashes(folder)), rest);
        // StartingNode has already shown its message, so a second one is not added.
        if (node == nullptr) {
            return false;
        }
        if (SelectAlong(node, rest)) {
            return true;
        }
    }
    dialogs_->Show(FixedText(kCannotOpen) + ToQString(requested), MessageIcon::Warning);
    return false;
}

QTreeWidgetItem* FolderTree::ChildAt(QTreeWidgetItem* node, const std::string& path) const {
    for (int i = 0; i < node->childCount(); ++i) {
        if (RecordOf(node->child(i)).path == path) {
            return node->child(i);
        }
    }
    return nullptr;
}

// Walks down one component at a time. From "/home/a" with rest "b/c" it looks for "/home/a/b" and
// then "/home/a/b/c"; an empty rest selects the starting node itself.
bool FolderTree::SelectAlong(QTreeWidgetItem* node, const std::string& rest) {
    std::vector<QTreeWidgetItem*> way;
    std::size_t from = 0;
    while (from < rest.size()) {
        std::size_t to = rest.find('/', from);
        if (to == std::string::npos) {
            to = rest.size();
        }
        const std::string component = rest.substr(from, to - from);
        from = to + 1;
        // A doubled slash gives an empty component, which names no folder.
        if (component.empty()) {
            continue;
        }
        const std::string wanted = platform::JoinPath(RecordOf(node).path, component);
        if (!RecordOf(node).listed) {
            ListSubfolders(node);
        }
        QTreeWidgetItem* found = ChildAt(node, wanted);
        if (found == nullptr) {
            // Made after its parent was read: read the parent again.
            ListSubfolders(node);
            found = ChildAt(node, wanted);
        }
        if (found == nullptr) {
            return false;
        }
        // Only collected here and expanded once the whole way is found, so a failed attempt leaves
        // expansion and selection as they were.
        way.push_back(node);
        node = found;
    }
    for (QTreeWidgetItem* above : way) {
        // These nodes have been read on the way down, so expanding them reads nothing again.
        above->setExpanded(true);
    }
    // The opened folder's own subfolders: one folder read, the one the user is looking at.
    if (!RecordOf(node).listed) {
        ListSubfolders(node);
    }
    // Emits FolderChanging when the current node changes, so the subfolders are read before it: a
    // receiver finds the node complete.
    setCurrentItem(node);
    ShowSelected();
    return true;
}

std::string FolderTree::SelectedPath() const {
    const QTreeWidgetItem* node = currentItem();
    return node == nullptr ? std::string() : RecordOf(node).path;
}

void FolderTree::RenameFolderNode(const std::string& oldName, const std::string& newName,
                                  const std::string& parentFolder) {
    const std::string oldPath = platform::JoinPath(parentFolder, oldName);
    // The same folder can be shown twice (under the desktop and under its drive): the node
    // meant is the one below the selected node, where the list's folders are, if it is there.
    QTreeWidgetItem* node = nullptr;
    QTreeWidgetItem* selected = currentItem();
    // Takes the first match in tree order unless one lies below the selected node, which wins and
    // ends the search.
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
        if (RecordOf(*it).path == oldPath) {
            const bool belowSelected = selected != nullptr && IsBelow(*it, selected);
            if (node == nullptr || belowSelected) {
                node = *it;
            }
            if (belowSelected) {
                break;
            }
        }
    }
    if (node == nullptr) {
        return;
    }
    const std::string newPath = platform::JoinPath(parentFolder, newName);
    // The nodes below keep their places in the tree under their new paths, so that no node
    // holds a path that is gone.
    for (QTreeWidgetItemIterator below(node); *below != nullptr; ++below) {
        // The iterator runs on past the subtree to the rest of the tree. In tree order a subtree
        // is unbroken, so the first node outside it ends the loop.
        if (*below != node && !IsBelow(*below, node)) {
            break;
        }
        std::string& path = RecordOf(*below).path;
        path = platform::MovedPath(path, oldPath, newPath);
    }
    node->setText(0, ToQString(newName));
    // The icon depends on the name and the path, and both have just changed.
    SetFolderIcon(node);
    if (node->parent() != nullptr) {
        SortChildren(node->parent());
    }
}

void FolderTree::ExpandSelected() {
    if (QTreeWidgetItem* node = currentItem()) {
        node->setExpanded(true);
    }
}

void FolderTree::ShowSelected() {
    // From here on resizeEvent keeps the selected node in view, until the user scrolls.
    followSelected_ = true;
    if (QTreeWidgetItem* node = currentItem()) {
        const QRect shown = visualItemRect(node);
        const int height = viewport()->height();
        // The rectangle is in viewport coordinates, and a row that is partly hidden counts as out
        // of view: in a viewport 400 high, a row from 390 to 409 is scrolled to.
        if (shown.top() < 0 || shown.bottom() >= height) {
            // In the middle rather than at an edge, where a scroll bar that appears later can
            // cover it and its expanded children would stay out of sight.
            scrollToItem(node, QAbstractItemView::PositionAtCenter);
        }
    }
    // Scrolled sideways, every label higher up would lose its start.
    horizontalScrollBar()->setValue(0);
}

void FolderTree::paintEvent(QPaintEvent* event) {
    QTreeWidget::paintEvent(event);
    // Drawn after the base class, so that the rows do not paint over the frame.
    DrawFocusFrame(*this);
}

void FolderTree::focusInEvent(QFocusEvent* event) {
    QTreeWidget::focusInEvent(event);
    // The frame is drawn only as part of a repaint, so a change of focus has to ask for one of the
    // whole viewport.
    viewport()->update();
}

void FolderTree::focusOutEvent(QFocusEvent* event) {
    QTreeWidget::focusOutEvent(event);
    viewport()->update();
}

void FolderTree::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    // The pane may get its final size only after a folder was opened, which could push the
    // selected row out of view.
    if (followSelected_) {
        ShowSelected();
    }
}

bool FolderTree::StartRenameFolder() {
    QTreeWidgetItem* node = currentItem();
    // Until the window renames folders on request, an edit would only be taken back.
    if (node == nullptr || !RecordOf(node).renamable ||
        !isSignalConnected(QMetaMethod::fromSignal(&FolderTree::FolderRenameRequested))) {
        return false;
    }
    {
        // Changing the flags raises itemChanged. With signals blocked, and editing_ set only
        // afterwards, this is not taken for a finished edit.
        const QSignalBlocker quiet(this);
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    }
    editing_ = node;
    editItem(node, 0);
    return true;
}

void FolderTree::EditFinished(QTreeWidgetItem* node, int) {
    if (node != editing_) {
        return;
    }
    // Reset before the node is touched again, so the changes below cannot count as another edit.
    editing_ = nullptr;
    const QString edited = node->text(0);
    const std::string path = RecordOf(node).path;
    const QSignalBlocker quiet(this);
    node->setFlags(node->flags() & ~Qt::ItemIsEditable);
    // The label shows the name on disk until the rename has been done and reported back.
    node->setText(0, ToQString(LastComponent(path)));
    // The label holds the name on disk again, so this compares the edit with it: an empty or
    // unchanged name requests nothing.
    if (!edited.isEmpty() && edited != node->text(0)) {
        // Queued, so the receiver runs after this handler has returned and may rebuild the tree.
        // Path and text are captured by value, as the node may be gone by then.
        QMetaObject::invokeMethod(
            this, [this, path, edited] { emit FolderRenameRequested(path, edited); },
            Qt::QueuedConnection);
    }
}

void FolderTree::keyPressEvent(QKeyEvent* event) {
    // Only the bare keys count; with a modifier they go to the base class like the others.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        StartRenameFolder();
    } else if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        emit RefreshRequested();
    } else {
        QTreeWidget::keyPressEvent(event);
    }
}

std::optional<std::string> FolderTree::DeleteSelectedFolder() {
    const QTreeWidgetItem* node = currentItem();
    // The desktop, documents, the groups, the shares and the drives are not renamable, and the
    // same mark keeps them from being deleted.
    if (node == nullptr || !RecordOf(node).renamable) {
        return std::nullopt;
    }
    const std::string path = RecordOf(node).path;
    if (!dialogs_->Ask(QStringLiteral("\"") + ToQString(path) + FixedText(kDeleteQuestion),
                       FixedText(kDeleteCaption), true)) {
        return std::nullopt;
    }
    // The tree is rebuilt whatever happened: a folder that could not go is still there, and the
    // message says why.
    MoveToTrashWithReport({path}, *dialogs_);
    // The parent is returned for the caller to go to, since the deleted folder can no longer be
    // selected.
    return platform::ParentFolder(path);
}

void FolderTree::ShowSelectedInFileManager() const {
    const std::string path = SelectedPath();
    if (path.empty() || path == kGroupPath) {
        return;
    }
    const QUrl url = FileUrl(path);
    // When no file manager answers over D-Bus, the folder goes to whatever the desktop has set for
    // opening folders.
    if (!CallFileManager("ShowFolders", url)) {
        QDesktopServices::openUrl(url);
    }
}

}  // namespace velmor::app
