/*
 * Shows the folders as a tree with the desktop at its root, reading the disk one level ahead of
 * what is open. Each node carries only an index into records_, where its path and its listed flag
 * are kept. BuildTree makes the fixed nodes first, and Expanding fills in deeper levels as nodes
 * open. OpenFolder walks down from the nearest fixed node, and selecting a node emits
 * FolderChanging with its path.
 */
#include "app/FolderTree.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "app/QtText.h"
#include "app/UserDialogs.h"
#include "listing/NaturalOrder.h"
#include "platform/EntryChange.h"
#include "platform/FileSystem.h"

namespace velmor::app {

namespace {

constexpr int kRecordRole = Qt::UserRole;
// Recorded as the path of the Networks and Drives nodes, which group others and have no folder of
// their own.
constexpr char kGroupPath[] = "NULL";
constexpr char kNetworks[] = "Networks";
constexpr char kDrives[] = "Drives";
constexpr char kRootDriveLabel[] = "(/) HDD ドライブ";
constexpr char kCannotOpen[] = "展開出来ないディレクトリ ";

/// path lies in base or is base itself ("/home/a2" does not lie in "/home/a").
bool IsInside(const std::string& path, const std::string& base, std::string& rest) {
    if (base.empty() || path.compare(0, base.size(), base) != 0) {
        return false;
    }
    if (path.size() == base.size()) {
        rest.clear();
        return true;
    }
    // The root already ends in its slash, so it needs its own case: "/usr" in "/" leaves "usr",
    // and "/home/a/b" in "/home/a" leaves "b".
    if (base == "/" || path[base.size()] == '/') {
        rest = path.substr(base == "/" ? 1 : base.size() + 1);
        return true;
    }
    return false;
}

std::string LastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutTrailingSlash(std::string path) {
    // The size test keeps "/" itself from becoming empty.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace

FolderTree::FolderTree(UserDialogs* dialogs, QWidget* parent)
    : QTreeWidget(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TreeView"));
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setIndentation(12);
    // Deep folders scroll sideways rather than lose their names to the pane's width.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QTreeWidget::itemExpanded, this, &FolderTree::Expanding);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
                // There is no current item when the tree is emptied, and so no folder to announce.
                if (current != nullptr) {
                    emit FolderChanging(ToQString(RecordOf(current).path));
                }
            });
}

// Existing nodes stay as they are until BuildTree runs again.
void FolderTree::SetPlaces(const TreePlaces& places) {
    places_ = places;
}

Tree& FolderTree::RecordOf(const QTreeWidgetItem* node) {
    return records_[node->data(0, kRecordRole).toULongLong()];
}

const Tree& FolderTree::RecordOf(const QTreeWidgetItem* node) const {
    return records_[node->data(0, kRecordRole).toULongLong()];
}

QTreeWidgetItem* FolderTree::NewNode(QTreeWidgetItem* parent, const QString& text, std::string path,
                                     bool listed, bool renamable) {
    // The index stored below is this record's position, so records_ may only grow while nodes
    // exist. SetFolderIcon reads that index and must come after setData.
    records_.push_back({std::move(path), listed, renamable});
    auto* node = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, text);
    node->setData(0, kRecordRole, static_cast<qulonglong>(records_.size() - 1));
    SetFolderIcon(node);
    return node;
}

void FolderTree::SetFolderIcon(QTreeWidgetItem* node) {
    const Tree& record = RecordOf(node);
    const std::size_t index = node->data(0, kRecordRole).toULongLong();
    QStyle* style = QApplication::style();
    QStyle::StandardPixmap icon = QStyle::SP_DirIcon;
    // The first four indexes follow the order of the NewNode calls in BuildTree: desktop,
    // documents, networks, drives. Changing that order changes the icons. The root must be tested
    // by index before the parent test, since its parent and drives_ are both null while it is
    // made.
    if (index == 0) {
        icon = QStyle::SP_DesktopIcon;
    } else if (index == 1) {
        icon = QStyle::SP_DirHomeIcon;
    } else if (index == 2) {
        icon = QStyle::SP_DriveNetIcon;
    } else if (index == 3) {
        icon = QStyle::SP_ComputerIcon;
    } else if (node->parent() == drives_) {
        icon = QStyle::SP_DriveHDIcon;
    } else if (!places_.startPath.empty() && record.path == places_.startPath) {
        icon = QStyle::SP_DirLinkIcon;
    }
    node->setIcon(0, style->standardIcon(icon));
}

void FolderTree::BuildTree() {
    clear();
    records_.clear();
    drives_ = nullptr;
    documents_ = nullptr;
    const std::string& desktop = places_.desktop;
    auto* root = NewNode(nullptr, ToQString(LastComponent(desktop)), desktop, true, false);
    documents_ =
        NewNode(root, ToQString(LastComponent(places_.documents)), places_.documents, true, false);
    // Marked as listed from the start, so that Expanding does not try to read the group path as a
    // folder.
    NewNode(root, Tr(kNetworks), kGroupPath, true, false);
    drives_ = NewNode(root, Tr(kDrives), kGroupPath, true, false);
    root->setExpanded(true);

    // The desktop's own subfolders follow the three special children, read one level ahead.
    const int special = root->childCount();
    ListSubfolders(root);
    for (int i = special; i < root->childCount(); ++i) {
        ListSubfolders(root->child(i));
    }
    ListSubfolders(documents_);
    auto* rootDrive = NewNode(drives_, Tr(kRootDriveLabel), "/", true, false);
    SetFolderIcon(rootDrive);
    ListSubfolders(rootDrive);
    drives_->setExpanded(true);
}

// Appends without looking for nodes already there, so call it once per node; the listed flag is
// what callers check. A folder that cannot be read gets no children and its flag is left alone.
void FolderTree::ListSubfolders(QTreeWidgetItem* node) {
    const std::string path = RecordOf(node).path;
    const auto entries = platform::ReadFolder(path);
    if (!entries) {
        return;
    }
    for (const auto& entry : *entries) {
        if (entry.isFolder) {
            NewNode(node, ToQString(entry.name), platform::JoinPath(path, entry.name), false, true);
        }
    }
    RecordOf(node).listed = true;
    // The root is left unsorted, which keeps its three special children ahead of the desktop's
    // subfolders.
    if (node->parent() != nullptr) {
        SortChildren(node);
    }
}

// Moving the items is enough: each keeps its record index, so records_ needs no reordering.
void FolderTree::SortChildren(QTreeWidgetItem* node) {
    const listing::NameCollator collator(TextScheme());
    QList<QTreeWidgetItem*> children = node->takeChildren();
    std::stable_sort(
        children.begin(), children.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
            return listing::NaturalCompare(LastComponent(RecordOf(a).path),
                                           LastComponent(RecordOf(b).path), collator) < 0;
        });
    node->addChildren(children);
}

// Reads the children's subfolders, not the node's own, so that each child can show whether it
// opens further.
void FolderTree::Expanding(QTreeWidgetItem* node) {
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        if (!RecordOf(child).listed) {
            // Set before the read, so a folder that cannot be read is not tried again at every
            // expansion.
            RecordOf(child).listed = true;
            ListSubfolders(child);
        }
    }
}

// On success rest is the part of the path still to walk. The root drive comes last because every
// absolute path lies in "/"; tried earlier, it would hide the desktop and documents nodes.
QTreeWidgetItem* FolderTree::StartingNode(const std::string& folder, std::string& rest) {
    if (topLevelItemCount() == 0) {
        return nullptr;
    }
    if (IsInside(folder, places_.desktop, rest)) {
        return topLevelItem(0);
    }
    if (documents_ != nullptr && IsInside(folder, places_.documents, rest)) {
        return documents_;
    }
    if (drives_ != nullptr && drives_->childCount() > 0 && IsInside(folder, "/", rest)) {
        return drives_->child(0);
    }
    return nullptr;
}

bool FolderTree::OpenFolder(const std::string& requested) {
    if (requested.empty() || !platform::CanEnterFolder(requested)) {
        dialogs_->Show(Tr(kCannotOpen) + ToQString(requested), MessageIcon::Warning);
        return false;
    }
    const std::string folder = WithoutTrailingSlash(requested);
    std::string rest;
    QTreeWidgetItem* node = StartingNode(folder, rest);
    if (node == nullptr) {
        return false;
    }
    std::size_t from = 0;
    while (from < rest.size()) {
        std::size_t to = rest.find('/', from);
        if (to == std::string::npos) {
            to = rest.size();
        }
        const std::string component = rest.substr(from, to - from);
        from = to + 1;
        // A doubled slash gives an empty component: "home//a" is walked as "home", then "a".
        if (component.empty()) {
            continue;
        }
        // Joined the same way as in ListSubfolders, so the recorded paths can be compared as plain
        // strings.
        const std::string wanted = platform::JoinPath(RecordOf(node).path, component);
        if (!RecordOf(node).listed) {
            ListSubfolders(node);
        }
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < node->childCount() && found == nullptr; ++i) {
            if (RecordOf(node->child(i)).path == wanted) {
                found = node->child(i);
            }
        }
        if (found == nullptr) {
            // A folder with no node ends the walk; the deepest ancestor found is selected and the
            // call still returns true.
            break;
        }
        node->setExpanded(true);
        node = found;
    }
    setCurrentItem(node);
    scrollToItem(node);
    // Show the selected folder's name from its icon on, not the empty indentation before it.
    const QRect shown = visualItemRect(node);
    // The rectangle is relative to the viewport, hence the current value is added: at 30, with
    // left 60 and indentation 12, the bar moves to 78.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + shown.left() - indentation());
    return true;
}

// Empty when nothing is selected; for the Networks and Drives nodes it is the group path, not a
// real folder.
std::string FolderTree::SelectedPath() const {
    const QTreeWidgetItem* node = currentItem();
    return node == nullptr ? std::string() : RecordOf(node).path;
}

// Updates the record and the label, not the disk. A parent of "0" means the selected folder.
void FolderTree::RenameFolderNode(const std::string& oldName, const std::string& newName,
                                  const std::string& parent) {
    QTreeWidgetItem* selected = currentItem();
    const std::string parentPath = parent == "0" ? SelectedPath() : parent;
    const std::string oldPath = platform::JoinPath(parentPath, oldName);
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
        Tree& record = RecordOf(*it);
        if (record.path == oldPath) {
            record.path = platform::JoinPath(parentPath, newName);
            (*it)->setText(0, ToQString(newName));
            break;
        }
    }
    if (selected != nullptr && selected->parent() != nullptr) {
        SortChildren(selected);
    }
}

void FolderTree::ExpandSelected() {
    if (QTreeWidgetItem* node = currentItem()) {
        node->setExpanded(true);
    }
}

}  // namespace velmor::app
