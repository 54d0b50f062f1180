// The preview area of the main window: which row it shows, the pop-up's stretch switch, the
// plug-in folders and what the status line says about a picture.

#include "app/MainWindowTexts.h"
#include "app/QtText.h"
#include "app/filelist/FilterPanel.h"
#include "app/mainwindow/MainWindow.h"
#include "app/mainwindow/StatusLine.h"
#include "app/preview/PreviewArea.h"
#include "platform/DataFiles.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/ProgramPaths.h"

namespace velmor::app {
namespace {

// The folder of the plug-ins Velmor ships: beside the program in the build tree, else where
// they are installed.
std::string BundledPluginFolder() {
    // The presence of ifpnm.spi next to the executable decides: if it is there, the executable's
    // folder is used, otherwise the installed library folder.
    const std::string beside = platform::ExecutableFolder();
    return platform::EntryExists(platform::JoinPath(beside, "ifpnm.spi"))
               ? beside
               : platform::InstalledLibraryFolder();
}

}  // namespace

void MainWindow::ConnectPreview() {
    pAutoStretch_->setEnabled(true);
    connect(filterPanel_, &FilterPanel::PreviewShown, this, [this] { RefreshPreview(); });
    connect(pAutoStretch_, &QAction::triggered, this, [this] { P_AutoStretchClick(); });
    connect(preview_, &PreviewArea::PictureDrawn, this, [this](int width, int height) {
        // Append adds to whatever text stands in the status line, so the counts are written first.
        // A picture 640 wide and 480 high then adds " (wh : 640x480)".
        ShowCounts();
        statusLine_->Append(QStringLiteral(" (wh : %1x%2)").arg(width).arg(height));
    });
    connect(preview_, &PreviewArea::PictureFailed, this,
            [this](listing::PreviewResult::Format format) {
                using Format = listing::PreviewResult::Format;
                // Any format other than Jpeg and Bmp gets the plug-in text. Only a Jpeg failure is
                // shown in red; the other two are blue.
                const char* text = format == Format::Jpeg  ? texts::kJpegPreviewFailed
                                   : format == Format::Bmp ? texts::kBmpPreviewFailed
                                                           : texts::kPluginPreviewFailed;
                statusLine_->ShowText(FixedText(text), format == Format::Jpeg
                                                           ? StatusLine::AlertRed()
                                                           : StatusLine::NoticeBlue());
            });
}

// Reads the rows and settings_ afresh on each call, so callers change those first and then call
// this. It does nothing while the preview is switched off.
void MainWindow::RefreshPreview() {
    if (!filterPanel_->PreviewOn()) {
        return;
    }
    const FileEntry* shown = nullptr;
    for (const FileEntry& row : rows_) {
        // Takes the focused row if it is selected, otherwise the first selected one. With rows 2,
        // 5 and 7 selected and the focus on 5, row 2 is taken first, then 5 replaces it and the
        // loop stops; with the focus on an unselected row, 2 stays.
        if (row.selected && (row.focused || shown == nullptr)) {
            shown = &row;
            if (row.focused) {
                break;
            }
        }
    }
    // With nothing selected the method leaves before ClearPicture, so the earlier picture is not
    // cleared here.
    if (shown == nullptr) {
        return;
    }
    preview_->ClearPicture();
    listing::PreviewOptions options;
    options.extraPreview = settings_.extraPreview;
    options.previewFileText = settings_.previewFileText;
    options.picStretch = settings_.picStretch;
    options.folderPreview = settings_.folderPreview;
    preview_->ShowPath(
        platform::JoinPath(platform::JoinPath(listedFolder_, shown->relativePath), shown->name),
        options);
}

// Collects the folders in a fixed order: the user's Plug-in folder, the bundled one, then the
// extra one. With usePlugin off, the preview is still called, with an empty list.
void MainWindow::LoadPlugins() {
    std::vector<std::string> folders;
    if (settings_.usePlugin) {
        folders.push_back(platform::JoinPath(platform::UserDataFolder(), "Plug-in"));
        if (settings_.useSusieFolder) {
            folders.push_back(BundledPluginFolder());
        }
        if (settings_.useExtraPluginFolder) {
            // An extra folder that is switched on but left blank stands for the user data folder
            // itself, not its Plug-in subfolder.
            folders.push_back(settings_.extraPluginFolder.empty() ? platform::UserDataFolder()
                                                                  : settings_.extraPluginFolder);
        }
    }
    preview_->LoadPlugins(folders);
}

void MainWindow::P_AutoStretchClick() {
    // Flipped before the two calls below, because RefreshPreview copies picStretch into the
    // options it passes on.
    settings_.picStretch = !settings_.picStretch;
    SyncMenuChecks();
    RefreshPreview();
}

}  // namespace velmor::app
