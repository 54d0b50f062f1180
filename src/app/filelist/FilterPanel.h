#pragma once

#include <QWidget>

#include "app/settings/AppSettings.h"
#include "listing/Listing.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSplitter;
class QToolButton;

namespace velmor::app {

class PreviewArea;

/// The filter panel below the folder tree (object name Panel_Search): which files a listing
/// shows, hidden and system files, the subfolder search, the folder rows' switch and the
/// preview area it holds. Folded, it keeps its caption row alone. It lists nothing itself: it
/// asks the window to, and tells it what was switched.
class FilterPanel : public QWidget {
    Q_OBJECT
  public:
    /// preview goes below the switches; splitter is where the panel sits below the tree, and
    /// what its folding and the preview resize.
    FilterPanel(PreviewArea* preview, QSplitter* splitter);

    /// The panel's part of a listing's inputs: the filter, hidden files, the subfolders, and a
    /// once-only switch pressed just now.
    void SetFilter(listing::ListingInputs& inputs) const;
    /// The panel shows the filter, its switches and its heights as settings hold them.
    void ShowSettings(const AppSettings& settings);
    /// The panel's filter, switches and heights into settings.
    void CollectSettings(AppSettings& settings) const;
    /// The preview is switched on.
    bool PreviewOn() const;
    /// The folder rows' button shows whether folder rows are listed.
    void ShowFolderRows(bool shown);
    /// The pattern box (Edit_Ext).
    QLineEdit* PatternBox() const { return editExt_; }

  signals:
    /// The folder is to be listed again with the panel as it is set now.
    void ListRequested();
    /// The user edited the pattern with the pattern filter chosen and a pattern in the box: a
    /// short list may be listed again at once.
    void PatternEdited();
    /// The user switched the subfolder search on (ListRequested follows).
    void SubfolderSearchTicked();
    /// The user pressed the folder rows' button.
    void FolderRowsClicked();
    /// The preview was switched on and has its room: it may show the row.
    void PreviewShown();

  private:
    /// ListRequested when a pattern is typed.
    void ListIfPattern();
    /// ListRequested with a once-only switch on for that listing alone.
    void ListOnce(bool& once);
    /// The panel becomes height pixels high, the tree above it taking the rest.
    void SetHeight(int height);
    /// The preview was switched on or off: the panel grows or shrinks by its height.
    void CheckBox_PreviewClick();
    /// The panel folds to its caption row.
    void SpeedButton_DownClick();
    /// The panel unfolds to its usual height, plus the preview's when it is shown.
    void SpeedButton_UpClick();

    QSplitter* splitter_;
    PreviewArea* preview_;
    QWidget* body_ = nullptr;  ///< the panel below its caption row
    QRadioButton* radioAll_ = nullptr;
    QRadioButton* radioChoice_ = nullptr;
    QLineEdit* editExt_ = nullptr;
    QCheckBox* checkAttr_ = nullptr;
    QCheckBox* checkLowDir_ = nullptr;
    QToolButton* showFolderButton_ = nullptr;
    QCheckBox* checkPreview_ = nullptr;
    int previewHeight_ = AppSettings{}.previewHeight;  ///< the preview's, kept while it is hidden
    bool filterOnce_ = false;
    bool subfoldersOnce_ = false;
};

}  // namespace velmor::app
