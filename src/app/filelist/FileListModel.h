#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <vector>

#include "model/FileEntry.h"

namespace velmor::app {

/// The seven columns of the file list ("名前", "変更後ファイル名", "サイズ" right-aligned,
/// "相対パス", "ファイルの種類", "更新日時", "属性") over the window's rows. The model holds no
/// copy: it reads the vector it was given, which the window changes and then announces through
/// Reset, NewNamesChanged or RowChanged, or which grows through Append.
class FileListModel : public QAbstractTableModel {
  public:
    enum Column { Name, NewName, Size, RelativePath, Type, Modified, Attributes, ColumnCount };

    explicit FileListModel(std::vector<FileEntry>* rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    /// Display texts as stored (the relative path reads "/sub/dir"); bytes that decode to nothing
    /// show as U+FFFD. The first column carries a folder icon on folder rows and a file icon on
    /// the others, or the icon of the name's MIME type while file icons are on.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// Per-type icons (on) or the two generic ones (off).
    void SetShowFileIcons(bool on);
    bool ShowFileIcons() const { return showFileIcons_; }

    /// The rows were replaced or reordered (listing, sort, moves).
    void Reset();
    /// Adds rows after the last one, as a listing finds them.
    void Append(std::vector<FileEntry>&& rows);
    /// The new-name column changed (one dataChanged for the whole column).
    void NewNamesChanged();
    /// The new-name cells of rows first..last changed.
    void NewNamesChanged(int first, int last);
    /// One row's texts changed.
    void RowChanged(int row);

  private:
    QIcon FileIcon(const FileEntry& row) const;

    std::vector<FileEntry>* rows_;
    bool showFileIcons_ = false;
    QIcon folderIcon_;
    QIcon genericFileIcon_;
    QMimeDatabase mimeDatabase_;
    // Keyed by MIME type name: the icon theme is searched once per type, not per row painted.
    mutable QHash<QString, QIcon> iconByType_;
};

}  // namespace velmor::app
