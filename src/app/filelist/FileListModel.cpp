/*
 * Answers a table view's questions about a vector of file entries owned elsewhere, working out
 * texts, icons, alignment and flags each time the view asks. Append is the one method that changes
 * the vector itself, and it does so between the begin and end insert calls; the other notifiers
 * announce what has already been changed. Row numbers are plain positions in the vector, so its
 * size must not change without Append or Reset. Icons of file rows come from a cache that fills up
 * as cells are painted.
 */
#include "app/filelist/FileListModel.h"

#include <QApplication>
#include <QStyle>
#include <array>
#include <iterator>
#include <string>

#include "app/QtText.h"
#include "app/ThemeIcon.h"

namespace velmor::app {

namespace {

constexpr std::array<const char*, FileListModel::ColumnCount> kCaptions = {
    "名前", "変更後ファイル名", "サイズ", "相対パス", "ファイルの種類", "更新日時", "属性"};

}  // namespace

// Only the pointer is kept, so the vector must outlive the model. The application object must
// exist before the model is made, because its style supplies the standard icons.
FileListModel::FileListModel(std::vector<FileEntry>* rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), showFileIcons_(true) {
    const QStyle* style = QApplication::style();
    folderIcon_ = ThemeIcon(QStringLiteral("folder"), style->standardIcon(QStyle::SP_DirIcon));
    genericFileIcon_ =
        ThemeIcon(QStringLiteral("text-x-generic"), style->standardIcon(QStyle::SP_FileIcon));
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    // Only the invalid root index has rows: cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_->size());
}

int FileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the vector as it is now, so an index from before it shrank yields
    // an empty value.
    if (!index.isValid() || index.row() >= static_cast<int>(rows_->size())) {
        return {};
    }
    const FileEntry& row = (*rows_)[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return ToQString(ColumnText(row, static_cast<velmor::Column>(index.column())));
        case Qt::DecorationRole:
            if (index.column() != Name) {
                return {};
            }
            if (row.IsFolder()) {
                return folderIcon_;
            }
            return showFileIcons_ ? FileIcon(row) : genericFileIcon_;
        case Qt::TextAlignmentRole:
            if (index.column() == Size) {
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            }
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return FixedText(kCaptions[static_cast<std::size_t>(section)]);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue((section == Size ? Qt::AlignRight : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
    }
    return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Names are edited in place; the window renames the entry when an edit is accepted.
    return index.column() == Name ? flags | Qt::ItemIsEditable : flags;
}

void FileListModel::SetShowFileIcons(bool on) {
    if (on == showFileIcons_) {
        return;
    }
    showFileIcons_ = on;
    if (!rows_->empty()) {
        // Only the name column's decoration is announced, as no other cell carries an icon. With
        // no rows the last index would be row -1, hence the check for an empty list.
        emit dataChanged(index(0, Name), index(rowCount() - 1, Name), {Qt::DecorationRole});
    }
}

void FileListModel::Reset() {
    beginResetModel();
    endResetModel();
}

void FileListModel::Append(std::vector<FileEntry>&& rows) {
    if (rows.empty()) {
        return;
    }
    // Taken before the insert, since Qt wants the new range with both ends included: 10 rows
    // present and 3 arriving give 10 to 12. An empty batch would give an end before its start, so
    // it returns early.
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    rows_->insert(rows_->end(), std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
    endInsertRows();
}

void FileListModel::NewNamesChanged() {
    if (!rows_->empty()) {
        NewNamesChanged(0, rowCount() - 1);
    }
}

void FileListModel::NewNamesChanged(int first, int last) {
    emit dataChanged(index(first, NewName), index(last, NewName), {Qt::DisplayRole});
}

void FileListModel::RowChanged(int row) {
    // Without a list of roles the view takes all of them as changed, so the icon is read again
    // along with the texts.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

QIcon FileListModel::FileIcon(const FileEntry& row) const {
    // Matching by extension looks at the name alone, so painting never has to read the file's
    // content.
    const QMimeType type =
        mimeDatabase_.mimeTypeForFile(ToQString(row.name), QMimeDatabase::MatchExtension);
    const QString typeName = type.name();
    auto found = iconByType_.constFind(typeName);
    if (found != iconByType_.constEnd()) {
        return *found;
    }
    QIcon icon = ThemeIcon(type.iconName(), ThemeIcon(type.genericIconName(), genericFileIcon_));
    iconByType_.insert(typeName, icon);
    return icon;
}

}  // namespace velmor::app
