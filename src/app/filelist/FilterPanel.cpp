/*
 * Builds the panel of listing switches and turns what the user does there into signals; the
 * receiver runs the listing. On ListRequested it reads the widgets back through SetFilter, and
 * must do so before the signal returns, because the once-only flags are set just for that long.
 * Folding, unfolding and the preview's tick box resize the splitter through SetHeight, and
 * previewHeight_ carries the preview's height over the times it is hidden.
 */
#include "app/filelist/FilterPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/FlatButton.h"
#include "app/MainWindowTexts.h"
#include "app/QtText.h"
#include "app/ThemeIcon.h"
#include "app/preview/PreviewArea.h"

namespace velmor::app {

namespace {

constexpr int kPanelHeight = 120;
constexpr int kFolded = 25;

}  // namespace

FilterPanel::FilterPanel(PreviewArea* preview, QSplitter* splitter)
    : splitter_(splitter), preview_(preview) {
    setObjectName(QStringLiteral("Panel_Search"));
    auto* panelLayout = new QVBoxLayout(this);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    panelLayout->setSpacing(2);
    auto* captionRow = new QHBoxLayout;
    auto* caption = new QLabel(FixedText(texts::kFilterPanel));
    caption->setObjectName(QStringLiteral("Label_Search"));
    captionRow->addWidget(caption, 1);
    QToolButton* foldButton = FlatButton("SpeedButton_Down", FixedText(texts::kFoldFilter));
    QToolButton* unfoldButton = FlatButton("SpeedButton_Up", FixedText(texts::kUnfoldFilter));
    captionRow->addWidget(foldButton);
    captionRow->addWidget(unfoldButton);
    panelLayout->addLayout(captionRow);
    // Folding hides everything below the caption row.
    body_ = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(2);
    panelLayout->addWidget(body_, 1);
    // Both radio buttons become children of body_, the nested row included, so Qt makes them
    // exclude each other without a button group; a container of its own for one of them would end
    // that.
    radioAll_ = new QRadioButton(FixedText(texts::kAllFiles));
    radioAll_->setObjectName(QStringLiteral("RButton_All"));
    radioAll_->setChecked(true);
    bodyLayout->addWidget(radioAll_);
    auto* filterRow = new QHBoxLayout;
    radioChoice_ = new QRadioButton(FixedText(texts::kChoice));
    radioChoice_->setObjectName(QStringLiteral("RButton_Choice"));
    editExt_ = new QLineEdit;
    editExt_->setObjectName(QStringLiteral("Edit_Ext"));
    editExt_->setToolTip(FixedText(texts::kFilterHint));
    QToolButton* filterOnce =
        FlatButton("SpeedButton2", QStringLiteral(">"), texts::kFilterOnceHint);
    filterRow->addWidget(radioChoice_);
    filterRow->addWidget(editExt_, 1);
    filterRow->addWidget(filterOnce);
    bodyLayout->addLayout(filterRow);
    checkAttr_ = new QCheckBox(FixedText(texts::kHideAttr));
    checkAttr_->setObjectName(QStringLiteral("CheckBox_Attr"));
    bodyLayout->addWidget(checkAttr_);
    auto* lowDirRow = new QHBoxLayout;
    checkLowDir_ = new QCheckBox(FixedText(texts::kLowDir));
    checkLowDir_->setObjectName(QStringLiteral("CheckBox_LowDir"));
    QToolButton* lowDirOnce =
        FlatButton("SpeedButton_OneLowDir", QStringLiteral(">"), texts::kLowDirOnceHint);
    lowDirRow->addWidget(checkLowDir_);
    lowDirRow->addWidget(lowDirOnce);
    lowDirRow->addStretch();
    bodyLayout->addLayout(lowDirRow);
    auto* previewRow = new QHBoxLayout;
    showFolderButton_ = FlatButton("SpeedButton_ShowFolder", {}, texts::kShowFolderHint);
    showFolderButton_->setCheckable(true);
    showFolderButton_->setIcon(ThemeIcon(QStyle::SP_DirIcon));
    checkPreview_ = new QCheckBox(FixedText(texts::kPreview));
    checkPreview_->setObjectName(QStringLiteral("CheckBox_Preview"));
    checkPreview_->setToolTip(FixedText(texts::kPreviewHint));
    previewRow->addWidget(showFolderButton_);
    previewRow->addWidget(checkPreview_);
    previewRow->addStretch();
    bodyLayout->addLayout(previewRow);
    // An explicit hide survives showing the parent, so the preview stays away until ShowSettings
    // or the tick box shows it. As a child of body_ it disappears with it when the panel folds.
    preview_->setVisible(false);
    bodyLayout->addWidget(preview_, 1);
    bodyLayout->addStretch();

    // The buttons are connected by clicked, which setChecked does not emit, so ShowSettings and
    // ShowFolderRows can set them without starting a listing.
    connect(foldButton, &QToolButton::clicked, this, [this] { SpeedButton_DownClick(); });
    connect(unfoldButton, &QToolButton::clicked, this, [this] { SpeedButton_UpClick(); });
    connect(checkPreview_, &QCheckBox::clicked, this, [this] { CheckBox_PreviewClick(); });
    connect(radioAll_, &QRadioButton::clicked, this, &FilterPanel::ListRequested);
    connect(radioChoice_, &QRadioButton::clicked, this, [this] { ListIfPattern(); });
    connect(checkAttr_, &QCheckBox::clicked, this, [this] { ListIfPattern(); });
    // textEdited likewise does not follow setText. Emptying the box emits nothing.
    connect(editExt_, &QLineEdit::textEdited, this, [this] {
        if (radioChoice_->isChecked() && !editExt_->text().isEmpty()) {
            emit PatternEdited();
        }
    });
    connect(editExt_, &QLineEdit::returnPressed, this, [this] { ListIfPattern(); });
    connect(filterOnce, &QToolButton::clicked, this, [this] { ListOnce(filterOnce_); });
    connect(checkLowDir_, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked) {
            // Sent first, so the receiver hears of the switch before the listing is asked for;
            // unticking only lists again.
            emit SubfolderSearchTicked();
        }
        emit ListRequested();
    });
    connect(lowDirOnce, &QToolButton::clicked, this, [this] { ListOnce(subfoldersOnce_); });
    connect(showFolderButton_, &QToolButton::clicked, this, &FilterPanel::FolderRowsClicked);
}

void FilterPanel::SetFilter(listing::ListingInputs& inputs) const {
    inputs.patternMode = radioChoice_->isChecked();
    inputs.filterText = ToBytes(editExt_->text());
    inputs.hideHiddenAndSystem = checkAttr_->isChecked();
    inputs.subfolders = checkLowDir_->isChecked();
    inputs.filterOnce = filterOnce_;
    inputs.subfoldersOnce = subfoldersOnce_;
}

void FilterPanel::ShowSettings(const AppSettings& settings) {
    // With a height of 600 and a panel of 120 the tree gets 480. The floor of 1 matters because a
    // size of 0 would collapse the tree.
    splitter_->setSizes(
        {std::max(1, settings.height - settings.searchPanelHeight), settings.searchPanelHeight});
    editExt_->setText(ToQString(settings.wildcard));
    if (settings.fileChoice == FileChoice::AllFiles) {
        radioAll_->setChecked(true);
    } else if (settings.fileChoice == FileChoice::Pattern) {
        radioChoice_->setChecked(true);
    }
    checkAttr_->setChecked(settings.hideSystemEntries);
    checkLowDir_->setChecked(settings.searchSubfolders);
    checkPreview_->setChecked(settings.preview);
    // No SetHeight here: the stored panel height already has the preview's room in it, as
    // CollectSettings takes the whole panel's size.
    preview_->setVisible(settings.preview);
    previewHeight_ = settings.previewHeight;
}

void FilterPanel::CollectSettings(AppSettings& settings) const {
    const QList<int> sizes = splitter_->sizes();
    if (sizes.size() > 1) {
        settings.searchPanelHeight = sizes.last();
    }
    settings.wildcard = ToBytes(editExt_->text());
    settings.fileChoice = radioChoice_->isChecked() ? FileChoice::Pattern : FileChoice::AllFiles;
    settings.hideSystemEntries = checkAttr_->isChecked();
    settings.searchSubfolders = checkLowDir_->isChecked();
    settings.preview = checkPreview_->isChecked();
    // isHidden tells of an explicit hide, so this also works while the window itself is not shown.
    // In a folded panel only body_ is hidden explicitly, hence the second test; the remembered
    // height is stored then.
    settings.previewHeight =
        !preview_->isHidden() && !body_->isHidden() ? preview_->height() : previewHeight_;
}

bool FilterPanel::PreviewOn() const {
    return checkPreview_->isChecked();
}

void FilterPanel::ShowFolderRows(bool shown) {
    showFolderButton_->setChecked(shown);
    showFolderButton_->setIcon(
        ThemeIcon(shown ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
}

void FilterPanel::ListIfPattern() {
    if (!editExt_->text().isEmpty()) {
        emit ListRequested();
    }
}

// The reference is to filterOnce_ or subfoldersOnce_. The flag falls back as soon as the emit
// returns, so the listing needs a direct connection; a queued one would find it false.
void FilterPanel::ListOnce(bool& once) {
    once = true;
    emit ListRequested();
    once = false;
}

void FilterPanel::SetHeight(int height) {
    // The panel's least height follows what was just shown or hidden in it before the split.
    body_->layout()->activate();
    layout()->activate();
    const QList<int> sizes = splitter_->sizes();
    // value gives 0 for a pane that does not exist. Sizes of 480 and 120 with a height of 25
    // become 575 and 25.
    const int total = sizes.value(0) + sizes.value(1);
    splitter_->setSizes({std::max(1, total - height), height});
}

void FilterPanel::CheckBox_PreviewClick() {
    // Taken before the preview changes the layout. A panel of 120 with a remembered preview of 150
    // grows to 270, and unticking at that size takes it back to 120.
    const int panel = splitter_->sizes().value(1);
    if (checkPreview_->isChecked()) {
        preview_->show();
        SetHeight(panel + previewHeight_);
        emit PreviewShown();
    } else {
        previewHeight_ = preview_->height();
        preview_->hide();
        SetHeight(panel - previewHeight_);
    }
}

void FilterPanel::SpeedButton_DownClick() {
    // Read before body_ is hidden, and only while the preview is visible, so a second fold keeps
    // the height remembered by the first.
    if (preview_->isVisible()) {
        previewHeight_ = preview_->height();
    }
    body_->hide();
    SetHeight(kFolded);
}

void FilterPanel::SpeedButton_UpClick() {
    // Shown first, so that SetHeight works with the minimum height of the unfolded panel.
    body_->show();
    SetHeight(kPanelHeight + (checkPreview_->isChecked() ? previewHeight_ : 0));
}

}  // namespace velmor::app
