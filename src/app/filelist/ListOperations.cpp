/*
 * Carries out the commands on the file list's rows: moving, copying as text, opening, showing
 * properties and sending to the trash. The selected flags in the row vector, not the view's
 * selection, decide what a command acts on. A reordering changes the vector first, then brings
 * model and view into line through RowsReordered, and only then calls the window's hook. Depending
 * on the command, paths start from the path box's text or from Folder().
 */
#include "app/filelist/ListOperations.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "app/QtText.h"
#include "app/dialogs/TrashWithReport.h"
#include "app/dialogs/UserDialogs.h"
#include "app/filelist/FileListModel.h"
#include "app/filelist/FileListView.h"
#include "app/foldertree/FileManager.h"
#include "app/settings/AppSettings.h"
#include "listing/RowOperations.h"
#include "platform/EntryChange.h"

namespace velmor::app {

namespace {

namespace texts {
// The number of selected rows goes between this and the next text: three rows end the question
// with "計 3 Files".
constexpr const char* kDeleteQuestion = "選択中のファイルをごみ箱へ移動しますか？\n計 ";
constexpr const char* kDeleteQuestionEnd = " Files";
constexpr const char* kDeleteCaption = "確認:Velmor";
constexpr const char* kNoFolder = "展開出来ないディレクトリ ";
constexpr const char* kPropertiesCaption = "プロパティ";
constexpr const char* kName = "名前";
constexpr const char* kFolder = "場所";
constexpr const char* kSize = "サイズ";
constexpr const char* kType = "ファイルの種類";
constexpr const char* kModified = "更新日時";
constexpr const char* kAttributes = "属性";
}  // namespace texts

}  // namespace

// The pointers are kept but not owned, so what they point to must outlive this object.
ListOperations::ListOperations(std::vector<FileEntry>* rows, FileListView* view,
                               FileListModel* model, UserDialogs* dialogs,
                               const AppSettings* settings, ListOperationsHooks hooks,
                               QObject* parent)
    : QObject(parent),
      rows_(rows),
      view_(view),
      model_(model),
      dialogs_(dialogs),
      settings_(settings),
      hooks_(std::move(hooks)) {}

// The first in list order, not the first clicked; null when no row is selected. The pointer leads
// into the vector and must not be kept across a reordering or a refresh.
const FileEntry* ListOperations::FirstSelectedRow() const {
    const auto first = std::find_if(rows_->begin(), rows_->end(),
                                    [](const FileEntry& row) { return row.selected; });
    return first == rows_->end() ? nullptr : &*first;
}

std::string ListOperations::Folder() const {
    if (hooks_.currentFolder) {
        std::string folder = hooks_.currentFolder();
        // An empty answer counts as no folder, as when no tree node gives a path, and the path box
        // is asked instead.
        if (!folder.empty()) {
            return folder;
        }
    }
    return hooks_.pathBoxText ? hooks_.pathBoxText() : std::string();
}

void ListOperations::RowsReordered() {
    // The order is the user's own now: no column's sort arrow describes it.
    view_->ClearSortIndicator();
    // The model's reset re-selects the view from the rows' flags.
    model_->Reset();
    view_->SyncSelectionFromRows();
}

void ListOperations::MoveSelectionUp() {
    // On false the sort arrow, the model and the window are left alone.
    if (!listing::MoveSelectionUp(*rows_)) {
        return;
    }
    RowsReordered();
    if (hooks_.selectionChanged) {
        // Re-selecting from the flags emits no RowsSelectionChanged, so the handler is called by
        // hand, as if rows had become selected.
        hooks_.selectionChanged(true, false);
    }
}

void ListOperations::MoveSelectionDown() {
    if (!listing::MoveSelectionDown(*rows_)) {
        return;
    }
    RowsReordered();
    if (hooks_.selectionChanged) {
        hooks_.selectionChanged(true, false);
    }
}

void ListOperations::MoveSelectionToTop() {
    // There is no result to test here, so the view is reset and the sort arrow cleared on each
    // call.
    listing::MoveSelectionToTop(*rows_);
    RowsReordered();
    if (hooks_.idleNamesAndPreview) {
        hooks_.idleNamesAndPreview();
    }
}

void ListOperations::MoveSelectionToBottom() {
    listing::MoveSelectionToBottom(*rows_);
    RowsReordered();
    if (hooks_.idleNamesAndPreview) {
        hooks_.idleNamesAndPreview();
    }
}

void ListOperations::DropRows(int anchorRow) {
    std::optional<std::size_t> anchor;
    // In a list of five rows an anchor of 3 is passed on, while -1 and 5 both leave it empty,
    // which stands for the end of the list.
    if (anchorRow >= 0 && static_cast<std::size_t>(anchorRow) < rows_->size()) {
        anchor = static_cast<std::size_t>(anchorRow);
    }
    listing::DropSelectedRows(*rows_, anchor);
    RowsReordered();
    if (hooks_.runNewNamePass) {
        // Runs last, so the pass finds the rows in their new order.
        hooks_.runNewNamePass();
    }
}

void ListOperations::CopyNames() {
    // pathBoxText is called untested here and in the other copy commands; an empty std::function
    // would throw.
    QApplication::clipboard()->setText(ToQString(listing::CopyNames(hooks_.pathBoxText(), *rows_)));
}

void ListOperations::CopyRelativePaths() {
    QApplication::clipboard()->setText(
        ToQString(listing::CopyRelativePaths(hooks_.pathBoxText(), *rows_)));
}

void ListOperations::CopyFullPaths() {
    QApplication::clipboard()->setText(
        ToQString(listing::CopyFullPaths(hooks_.pathBoxText(), *rows_)));
}

void ListOperations::OpenRow() {
    const FileEntry* row = FirstSelectedRow();
    if (row == nullptr) {
        return;
    }
    QDesktopServices::openUrl(FileUrl(listing::FullPath(hooks_.pathBoxText(), *row)));
}

void ListOperations::ShowRowProperties() {
    const FileEntry* row = FirstSelectedRow();
    if (row == nullptr) {
        return;
    }
    // Fetched once, so that the file manager and the window of our own are given the same folder.
    const std::string folder = Folder();
    if (!ShowPropertiesByFileManager(listing::FullPath(folder, *row))) {
        ShowOwnProperties(*row, folder);
    }
}

bool ListOperations::ShowPropertiesByFileManager(const std::string& path) {
    return CallFileManager("ShowItemProperties", FileUrl(path));
}

void ListOperations::ShowOwnProperties(const FileEntry& row, const std::string& folder) {
    // One window at a time. It deletes itself on closing, and the QPointer then turns null, so
    // neither this test nor PropertiesWindow() meets a dangling pointer.
    if (propertiesWindow_) {
        propertiesWindow_->close();
    }
    auto* window = new QDialog(view_ != nullptr ? view_->window() : nullptr);
    window->setObjectName(QStringLiteral("TPropertyForm"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(ToQString(row.name) + QStringLiteral(" - ") +
                           FixedText(texts::kPropertiesCaption));
    auto* form = new QFormLayout;
    const auto addLine = [&](const char* caption, const char* name, std::string_view text) {
        auto* value = new QLabel(ToQString(text));
        value->setObjectName(QString::fromLatin1(name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(FixedText(caption), value);
    };
    // The folder that holds the entry: its full path without "/" and the name.
    std::string location = listing::FullPath(folder, row);
    // The lengths are in bytes on both sides. "/data/a/b.txt" has 13, less 5 for the name and 1
    // for the slash leaves "/data/a"; "/b.txt" leaves nothing, which stands for the root.
    location.resize(location.size() - row.name.size() - 1);
    if (location.empty()) {
        location = "/";
    }
    addLine(texts::kName, "Label_Name", row.name);
    addLine(texts::kFolder, "Label_Folder", location);
    addLine(texts::kSize, "Label_Size", row.size);
    addLine(texts::kType, "Label_Type", row.type);
    addLine(texts::kModified, "Label_Modified", row.modified);
    addLine(texts::kAttributes, "Label_Attributes", row.attributes);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button has the reject role, so it arrives as rejected; close() then deletes the
    // window through WA_DeleteOnClose.
    connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(form);
    layout->addWidget(buttons);
    propertiesWindow_ = window;
    window->show();
}

void ListOperations::DeleteSelectedFiles() {
    const auto count = std::count_if(rows_->begin(), rows_->end(),
                                     [](const FileEntry& row) { return row.selected; });
    const QString question = FixedText(texts::kDeleteQuestion) + QString::number(count) +
                             FixedText(texts::kDeleteQuestionEnd);
    if (!dialogs_->Ask(question, FixedText(texts::kDeleteCaption), true)) {
        return;
    }
    const std::string folder = Folder();
    // The paths are copied out of the rows, so nothing here refers to the vector any more when
    // refreshList changes it.
    std::vector<std::string> paths;
    for (const FileEntry& row : *rows_) {
        if (row.selected) {
            paths.push_back(listing::FullPath(folder, row));
        }
    }
    // What could not go to the trash is named with the reason, and stays listed after the
    // refresh.
    MoveToTrashWithReport(paths, *dialogs_);
    if (hooks_.refreshList) {
        hooks_.refreshList();
    }
}

void ListOperations::DoubleClick() {
    const FileEntry* row = FirstSelectedRow();
    if (row == nullptr) {
        return;
    }
    // Folders come first, so this setting wins over editing on a folder row. With it off, a folder
    // is treated like a file: edited or opened.
    if (settings_->doubleClickFolder && row->IsFolder()) {
        // A copy, since row may no longer be valid once openFolder lists another folder.
        const std::string path = listing::FullPath(Folder(), *row);
        if (!platform::CanEnterFolder(path)) {
            dialogs_->Show(FixedText(texts::kNoFolder) + ToQString(path), MessageIcon::Warning);
        } else if (hooks_.openFolder) {
            hooks_.openFolder(path);
        }
        // Also reached after the warning, so a folder that cannot be entered does not fall through
        // to editing.
        return;
    }
    if (settings_->doubleClickEdit) {
        if (hooks_.startEditing) {
            hooks_.startEditing();
        }
        return;
    }
    OpenRow();
}

}  // namespace velmor::app
