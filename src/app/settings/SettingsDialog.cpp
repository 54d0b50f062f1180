/*
 * Builds a fixed-size modal window of three tab pages and carries values between an AppSettings
 * and the controls on them. The constructor creates every control, so Fill can then load the
 * controls and Edited can return a copy of its argument with their values laid over it. For the
 * two folders the window keeps the raw bytes next to the text box; Fill and the folder buttons set
 * both together, and Edited passes both on. The folder association stays outside this path: its
 * button writes or removes the entry at the click, whatever happens to the rest of the window.
 */
#include "app/settings/SettingsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/QtText.h"
#include "app/Separator.h"
#include "app/dialogs/DialogButtons.h"
#include "app/dialogs/UserDialogs.h"
#include "app/settings/FolderAssociation.h"

namespace velmor::app {

namespace {

constexpr const char* kCaption = "Customize";

// One tab: name becomes the page widget's object name, which ShowPage and CurrentPage work with,
// and tab is the caption the user sees.
struct Page {
    const char* name;
    const char* tab;
};
// The order is the tab order and must match the array of built pages in the constructor, which is
// paired with this one by index. kPageOfSeparator also refers to pages by their position here.
constexpr Page kPages[] = {
    {"Main", "システム設定"}, {"Caret", "直接入力支援"}, {"Preview", "プレビュー"}};

// システム設定
constexpr const char* kShowFolder = "リストにフォルダを表示する";
constexpr const char* kShowFolderNote = "フォルダも変更の対象にできます。";
constexpr const char* kAdvRecovery = "アドバンスド リカバリーを使う";
constexpr const char* kAdvRecoveryNote = "当日の変更履歴を保存します。";
constexpr const char* kShowIcon = "ファイル毎のアイコンを表示";
constexpr const char* kStart = "初期フォルダ";
constexpr const char* kStartNote = "初期フォルダが空の場合は、前回のフォルダが対象になります。";
constexpr const char* kChooseStart = "初期起動フォルダを選択して下さい。";
constexpr const char* kRelationLabel = "関連付け";
constexpr const char* kRelation = "フォルダ関連付け";
constexpr const char* kRelationNote =
    "フォルダのポップアップメニューにVelmorを関連付けることが出来ます。";
constexpr const char* kModes = "表示モードの指定";
// The position of an item is its button id and also the number kept in the settings. Swapping two
// items would change the meaning of values already saved; the same holds for the drive, caret and
// folder lists below.
constexpr const char* kModeItems[] = {"光速モード固定", "フレキシブルオート"};
constexpr const char* kModesHint = "光速モード ： ファイル名の変換を極力抑え高速に処理します。";
constexpr const char* kModesNote =
    "通常、変更後ファイル名はリアルタイムに変化しますが、光速モードに固定すると確定するまで変更し"
    "なくなります。";
constexpr const char* kDrives = "表示ドライブの指定";
constexpr const char* kDriveItems[] = {"全てのドライブを表示", "ネットワークドライブは非表示",
                                       "リムーバブル機器とCDは非表示", "HDDのみ表示する"};
constexpr const char* kDrivesNote =
    "表示させるドライブを指定します。ネットワークドライブなどはドライブレターをつける必要がありま"
    "すが、表示させる事ができます。上に行くほど遅くなります。";

// 直接入力支援
constexpr const char* kDoubleClickEdit = "ダブルクリックでも直接入力";
constexpr const char* kDoubleClickFolder = "フォルダをダブルクリックした場合はパスを変更";
constexpr const char* kAutoAddExt = "拡張子をつけなかった場合は元の拡張子を付加する";
constexpr const char* kMoveCaret = "直接入力時にキャレット(カーソル)を自動移動させる";
constexpr const char* kCaretGroup = " キャレット位置指定方法 ";
constexpr const char* kCaretItems[] = {
    "前回の位置を記憶", "ファイル名の先頭に固定", "ファイル名の末尾に固定", "文字列で指定",
    "固定数字分",       "最初の半角空白まで",     "最後の半角空白まで"};
constexpr const char* kCaretWord = "文字列";
constexpr const char* kCaretCount = "数字";
constexpr const char* kCaretNote =
    "キャレットの移動は、表示ファイル数が多いほど遅くなります。リストを右クリックした時に出るメ"
    "ニューでON/OFF可能なので、そちらで切り替えると楽です。";

// プレビュー
constexpr const char* kPreviewGroup = " プレビュー方式の設定 ";
constexpr const char* kNormalPreview = "通常のプレビュー(jpeg、bmpのみ)";
constexpr const char* kExtraPreview = "拡張プレビュー";
constexpr const char* kViewFile = "ファイルの中身を表示する";
constexpr const char* kUseSusie = "Susie Plug-inを使用する";
constexpr const char* kUseDefaultFolder = "Susieフォルダ";
constexpr const char* kUsePluginFolder = "場所を追加する";
constexpr const char* kChoosePluginFolder = "Susie Plug-in 追加パスを選択してください。";
constexpr const char* kFolderGroup = " フォルダを選択した時の動作 ";
constexpr const char* kFolderItems[] = {"何もしない", "ファイル名を表示する",
                                        "最初のファイルをプレビューする"};
constexpr const char* kAutoStretch = "画像を自動伸張する";

/// The client area the window was designed for, and what the tabs on top add to it.
constexpr QSize kDesignSize(393, 437);
// Added to the height only: with the tabs on top the design height becomes 437 + 18 = 455, while
// the width stays 393.
constexpr int kTopTabsExtra = 18;
/// Where the window shows, from the main window's top-left corner.
constexpr QPoint kOffset(10, 10);
constexpr int kNoteIndent = 20;
/// The pages hold many controls: closer than the style's spacing, as the window was designed.
constexpr int kPageSpacing = 3;
constexpr int kPageMargin = 8;

/// A page's column of controls, laid out closely.
QVBoxLayout* NewPageLayout(QWidget* page) {
    // Constructed on the page, the layout installs itself there, so widgets added to it become the
    // page's children and are deleted with it.
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(kPageSpacing);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    return layout;
}

/// Separators: four on システム設定, one on 直接入力支援.
constexpr int kPageOfSeparator[] = {0, 0, 0, 0, 1};

QCheckBox* NewCheckBox(const char* name, const char* caption) {
    // Created without a parent; the caller must add it to a layout that belongs to a widget, which
    // then takes ownership.
    auto* box = new QCheckBox(FixedText(caption));
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QLabel* NewNote(const char* text) {
    auto* note = new QLabel(FixedText(text));
    note->setWordWrap(true);
    // The left inset places the note under the caption of the control it explains. A caller that
    // wants it flush resets the margins.
    note->setContentsMargins(kNoteIndent, 0, 0, 0);
    return note;
}

/// A group box titled caption whose radio buttons carry items; the button ids are the item
/// indexes, laid out in columns.
QButtonGroup* NewRadioGroup(QGroupBox* box, const char* name, const char* const* items, int count,
                            int columns) {
    box->setObjectName(QString::fromLatin1(name));
    // The group is a child of the box and so lives as long as it does. A QButtonGroup is exclusive
    // by default, which gives the one-of-many choice.
    auto* group = new QButtonGroup(box);
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(kPageSpacing);
    for (int i = 0; i < count; ++i) {
        auto* button = new QRadioButton(FixedText(items[i]));
        // The object name joins the group's name and the index, so the second button of
        // "RadioGroupM" is "RadioGroupM_1".
        button->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i));
        // The id is given explicitly because Choose and Chosen exchange it with the stored value.
        // Without one, Qt would assign negative ids, which Chosen takes for no choice.
        group->addButton(button, i);
        // Fills row by row: with two columns, item 3 lands in row 1, column 1; with one column,
        // each item gets its own row.
        grid->addWidget(button, i / columns, i % columns);
    }
    return group;
}

QToolButton* NewFolderButton(const char* name) {
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("..."));
    return button;
}

/// Checks the button of group whose id is index; none for an index the group does not have.
void Choose(QButtonGroup* group, int index) {
    // button() gives null for an id the group lacks, which is how an out-of-range stored value is
    // noticed.
    if (QAbstractButton* button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; out of range, the stored value shows none.
    group->setExclusive(false);
    // Clearing works only while the group is not exclusive, since Qt refuses to uncheck the
    // checked button of an exclusive group. Exclusivity comes back afterwards so that the next
    // click again selects a single item.
    for (QAbstractButton* button : group->buttons()) {
        button->setChecked(false);
    }
    group->setExclusive(true);
}

/// The chosen item, or fallback when none is.
int Chosen(const QButtonGroup* group, int fallback) {
    // checkedId() is -1 when no button is checked. Together with Choose this preserves unknown
    // values: a stored mode of 5 checks neither of the two mode buttons, and Edited gives back 5
    // unless the user picks one.
    const int id = group->checkedId();
    return id >= 0 ? id : fallback;
}

}  // namespace

// dialogs is kept as a reference and must outlive the window, while the path and the folder are
// moved into members.
SettingsDialog::SettingsDialog(UserDialogs& dialogs, QString programPath, std::string desktopFolder,
                               QWidget* parent)
    : QDialog(parent),
      dialogs_(dialogs),
      programPath_(std::move(programPath)),
      desktopFolder_(std::move(desktopFolder)) {
    setObjectName(QStringLiteral("TCustForm"));
    setWindowTitle(FixedText(kCaption));
    setModal(true);

    pages_ = new QTabWidget;
    pages_->setObjectName(QStringLiteral("PageControl_Settings"));
    // Agrees with the initial false of tabsAtTop_, which FixSize reads at the end of the
    // constructor.
    pages_->setTabPosition(QTabWidget::South);
    // The builders run here, in tab order, and set the control members, so nothing before this
    // line may use those. The loop counts by kPages: a page added to one array has to be added to
    // the other as well.
    QWidget* const built[] = {BuildMainPage(), BuildCaretPage(), BuildPreviewPage()};
    for (std::size_t i = 0; i < std::size(kPages); ++i) {
        built[i]->setObjectName(QString::fromLatin1(kPages[i].name));
        pages_->addTab(built[i], FixedText(kPages[i].tab));
    }

    const auto [ok, cancel] = NewOkCancelButtons(*this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    // The stretch of 1 gives the tabs any spare height, so the button row stays at the bottom.
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);

    // Read once: a change made elsewhere (a reset) shows at the next start.
    relation_->setChecked(FolderAssociationExists());
    pages_->setCurrentIndex(0);
    // Comes last because it measures the finished layout, including the pages and the button row.
    FixSize();
}

QWidget* SettingsDialog::BuildMainPage() {
    auto* page = new QWidget;
    auto* layout = NewPageLayout(page);

    showFolder_ = NewCheckBox("CheckBox_ShowFolder", kShowFolder);
    advRecovery_ = NewCheckBox("CheckBox_AdvRecovery", kAdvRecovery);
    showIcon_ = NewCheckBox("CheckBox_ShowIcon", kShowIcon);
    layout->addWidget(showFolder_);
    layout->addWidget(NewNote(kShowFolderNote));
    layout->addWidget(advRecovery_);
    layout->addWidget(NewNote(kAdvRecoveryNote));
    layout->addWidget(showIcon_);
    // The index in separators_ must agree with kPageOfSeparator: slots 0 to 3 belong to this page,
    // and slot 4 to the caret page.
    layout->addWidget(separators_[0] = MakeSeparator("Image_Separator1"));

    auto* startLabel = new QLabel(FixedText(kStart));
    editStart_ = new QLineEdit;
    editStart_->setObjectName(QStringLiteral("Edit_Start"));
    startLabel->setBuddy(editStart_);
    QToolButton* chooseStart = NewFolderButton("SpeedButton_Folder");
    // The button shows just "...", so the accessible name tells a screen reader what it chooses.
    chooseStart->setAccessibleName(FixedText(kChooseStart));
    // The text box and its byte string are passed as a pair, so that ChooseFolder updates both. A
    // box passed with the other folder's bytes would leave Edited with text and bytes that do not
    // belong together.
    connect(chooseStart, &QToolButton::clicked, this,
            [this] { ChooseFolder(kChooseStart, editStart_, startBytes_); });
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(startLabel);
    startRow->addWidget(editStart_, 1);
    startRow->addWidget(chooseStart);
    layout->addLayout(startRow);
    layout->addWidget(NewNote(kStartNote));
    layout->addWidget(separators_[1] = MakeSeparator("Image_Separator2"));

    auto* relationLabel = new QLabel(FixedText(kRelationLabel));
    relation_ = new QPushButton(FixedText(kRelation));
    relation_->setObjectName(QStringLiteral("SButton_Relation"));
    relation_->setCheckable(true);
    // Bound to clicked, which setChecked() does not emit. The constructor and the failure path of
    // the handler can therefore set the button without writing or removing the association.
    connect(relation_, &QPushButton::clicked, this, &SettingsDialog::SButton_RelationClick);
    auto* relationRow = new QHBoxLayout;
    relationRow->addWidget(relationLabel);
    relationRow->addWidget(relation_);
    relationRow->addStretch();
    layout->addLayout(relationRow);
    layout->addWidget(NewNote(kRelationNote));
    layout->addWidget(separators_[2] = MakeSeparator("Image_Separator3"));

    auto* modesBox = new QGroupBox(FixedText(kModes));
    modesBox->setToolTip(FixedText(kModesHint));
    modes_ = NewRadioGroup(modesBox, "RadioGroupM", kModeItems, std::size(kModeItems), 2);
    layout->addWidget(modesBox);
    layout->addWidget(NewNote(kModesNote));
    layout->addWidget(separators_[3] = MakeSeparator("Image_Separator4"));

    auto* drivesBox = new QGroupBox(FixedText(kDrives));
    drives_ = NewRadioGroup(drivesBox, "RadioGroup", kDriveItems, std::size(kDriveItems), 2);
    layout->addWidget(drivesBox);
    layout->addWidget(NewNote(kDrivesNote));
    layout->addStretch();
    return page;
}

QWidget* SettingsDialog::BuildCaretPage() {
    auto* page = new QWidget;
    auto* layout = NewPageLayout(page);

    doubleClickEdit_ = NewCheckBox("CheckBox_DoubleClickEdit", kDoubleClickEdit);
    doubleClickFolder_ = NewCheckBox("CheckBox_DoubleClickFolder", kDoubleClickFolder);
    autoAddExt_ = NewCheckBox("CheckBox_AutoAddExt", kAutoAddExt);
    moveCaret_ = NewCheckBox("CheckBox_Caret", kMoveCaret);
    layout->addWidget(doubleClickEdit_);
    layout->addWidget(doubleClickFolder_);
    layout->addWidget(autoAddExt_);
    layout->addWidget(separators_[4] = MakeSeparator("Image_Separator5"));
    layout->addWidget(moveCaret_);
    for (QCheckBox* box : {doubleClickEdit_, doubleClickFolder_, autoAddExt_, moveCaret_}) {
        // clicked reports user actions alone, so code that calls setChecked() has to call
        // UpdateCaretControls itself, as Fill does.
        connect(box, &QCheckBox::clicked, this, &SettingsDialog::UpdateCaretControls);
    }

    caretGroup_ = new QGroupBox(FixedText(kCaretGroup));
    caretSet_ = NewRadioGroup(caretGroup_, "RGroup", kCaretItems, std::size(kCaretItems), 1);
    layout->addWidget(caretGroup_);

    auto* wordLabel = new QLabel(FixedText(kCaretWord));
    editCaret_ = new QLineEdit;
    editCaret_->setObjectName(QStringLiteral("Edit_Caret"));
    wordLabel->setBuddy(editCaret_);
    auto* countLabel = new QLabel(FixedText(kCaretCount));
    spinCaret_ = new QSpinBox;
    spinCaret_->setObjectName(QStringLiteral("CSpin_Caret"));
    // The spin box clamps what it is given: a count of 300 would show, and come back from Edited,
    // as 255. The settings reader accepts the same range of 1 to 255.
    spinCaret_->setRange(1, 255);
    countLabel->setBuddy(spinCaret_);
    auto* inputs = new QHBoxLayout;
    inputs->addWidget(wordLabel);
    inputs->addWidget(editCaret_, 1);
    inputs->addSpacing(12);
    inputs->addWidget(countLabel);
    inputs->addWidget(spinCaret_);
    layout->addLayout(inputs);
    auto* note = NewNote(kCaretNote);
    // This note explains the whole page rather than one check box, so it loses the indent NewNote
    // gave it.
    note->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(note);
    layout->addStretch();
    return page;
}

QWidget* SettingsDialog::BuildPreviewPage() {
    auto* page = new QWidget;
    auto* layout = NewPageLayout(page);

    auto* kind = new QGroupBox(FixedText(kPreviewGroup));
    kind->setObjectName(QStringLiteral("GroupBox_Preview"));
    auto* kindLayout = new QVBoxLayout(kind);
    // The two preview buttons need no QButtonGroup: radio buttons with the same parent exclude
    // each other, and adding them to the layout of kind gives them that parent.
    normalPreview_ = new QRadioButton(FixedText(kNormalPreview));
    normalPreview_->setObjectName(QStringLiteral("RadioButton_NormalPreview"));
    extraPreview_ = new QRadioButton(FixedText(kExtraPreview));
    extraPreview_->setObjectName(QStringLiteral("RadioButton_ExtraPreview"));
    viewFile_ = NewCheckBox("CheckBox_ViewFile", kViewFile);
    useSusie_ = NewCheckBox("CheckBox_UseSusie", kUseSusie);
    useDefaultFolder_ = NewCheckBox("CheckBox_UseDefaultFolder", kUseDefaultFolder);
    usePluginFolder_ = NewCheckBox("CheckBox_UsePluginFolder", kUsePluginFolder);
    editPluginFolder_ = new QLineEdit;
    editPluginFolder_->setObjectName(QStringLiteral("Edit_PluginFolder"));
    editPluginFolder_->setAccessibleName(FixedText(kUsePluginFolder));
    QToolButton* choosePlugins = NewFolderButton("SpeedButton_PluginFolder");
    choosePlugins->setAccessibleName(FixedText(kChoosePluginFolder));
    connect(choosePlugins, &QToolButton::clicked, this,
            [this] { ChooseFolder(kChoosePluginFolder, editPluginFolder_, pluginFolderBytes_); });

    // The extended preview's options sit under its button, and the plug-in folders under the
    // plug-in switch.
    auto* options = new QGridLayout;
    // Columns 0 and 1 serve as indents of at least 20 pixels each. The options start in column 1,
    // the plug-in folder boxes in column 2, and the path row sits in column 3, which takes the
    // remaining width.
    options->setColumnMinimumWidth(0, kNoteIndent);
    options->setColumnMinimumWidth(1, kNoteIndent);
    options->addWidget(viewFile_, 0, 1, 1, 3);
    options->addWidget(useSusie_, 1, 1, 1, 3);
    options->addWidget(useDefaultFolder_, 2, 2, 1, 2);
    options->addWidget(usePluginFolder_, 3, 2, 1, 2);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(editPluginFolder_, 1);
    folderRow->addWidget(choosePlugins);
    options->addLayout(folderRow, 4, 3);
    options->setColumnStretch(3, 1);
    kindLayout->addWidget(normalPreview_);
    kindLayout->addWidget(extraPreview_);
    kindLayout->addLayout(options);
    layout->addWidget(kind);

    auto* folderBox = new QGroupBox(FixedText(kFolderGroup));
    folderPreview_ =
        NewRadioGroup(folderBox, "RadioGroup_Folder", kFolderItems, std::size(kFolderItems), 1);
    layout->addWidget(folderBox);

    autoStretch_ = NewCheckBox("CheckBox_AutoStretchImage", kAutoStretch);
    layout->addWidget(autoStretch_);
    layout->addStretch();
    return page;
}

void SettingsDialog::SetTabsAtTop(bool top) {
    // Stored before FixSize runs, which reads it to choose the design height.
    tabsAtTop_ = top;
    pages_->setTabPosition(top ? QTabWidget::North : QTabWidget::South);
    FixSize();
}

void SettingsDialog::FixSize() {
    // The design size is a lower bound: 393 by 437 with the tabs at the bottom, 393 by 455 with
    // them on top.
    const QSize design = kDesignSize + QSize(0, tabsAtTop_ ? kTopTabsExtra : 0);
    // Brings the layout up to date first, so that the sizes asked for below reflect the current
    // controls and tab position.
    layout()->activate();
    // The notes wrap: at the window's width they need the height they then take, which may be
    // more than their least height at their widest.
    const int width = std::max(design.width(), layout()->totalMinimumSize().width());
    // The height is asked for at the width just chosen. If the controls needed 420 pixels across,
    // the notes would be measured wrapped at 420, not at 393.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : layout()->totalMinimumSize().height();
    // Sets minimum and maximum size alike, so the user cannot resize the window, while a later
    // call can still make it larger or smaller.
    setFixedSize(width, std::max(design.height(), height));
}

void SettingsDialog::ShowPage(const QString& name) {
    // Step through the pages in tab order until the active one has the name.
    for (int i = 0; i < pages_->count(); ++i) {
        // Compares the object name, not the translated tab caption. A name that matches no page
        // leaves the active page as it was.
        if (pages_->widget(i)->objectName() == name) {
            pages_->setCurrentIndex(i);
            return;
        }
    }
}

QString SettingsDialog::CurrentPage() const {
    // There is a current widget from the constructor on, since it adds the three pages and selects
    // the first.
    return pages_->currentWidget()->objectName();
}

void SettingsDialog::Fill(const AppSettings& s) {
    showFolder_->setChecked(s.showFolder);
    advRecovery_->setChecked(s.keepHistory);
    showIcon_->setChecked(s.showFileIcon);
    // The bytes are kept because a path in another encoding may not survive the trip through
    // QString. They have to be set together with the text in the next line.
    startBytes_ = s.startPath;
    editStart_->setText(ToQString(s.startPath));
    Choose(modes_, s.modes);
    Choose(drives_, s.searchDrives);

    doubleClickEdit_->setChecked(s.doubleClickEdit);
    doubleClickFolder_->setChecked(s.doubleClickFolder);
    autoAddExt_->setChecked(s.autoAddExt);
    moveCaret_->setChecked(s.moveCaret);
    Choose(caretSet_, s.caretSet);
    editCaret_->setText(ToQString(s.caretWord));
    spinCaret_->setValue(s.caretCount);
    // Needed because setChecked() above emits no clicked signal; without it the caret controls
    // could stay enabled or disabled from the previous state.
    UpdateCaretControls();

    // Both buttons are set, as Qt ignores unchecking the checked one of an exclusive pair. With
    // extraPreview true, this line may do nothing, and checking the other button in the next line
    // then clears this one.
    normalPreview_->setChecked(!s.extraPreview);
    extraPreview_->setChecked(s.extraPreview);
    viewFile_->setChecked(s.previewFileText);
    useSusie_->setChecked(s.usePlugin);
    useDefaultFolder_->setChecked(s.useSusieFolder);
    usePluginFolder_->setChecked(s.useExtraPluginFolder);
    pluginFolderBytes_ = s.extraPluginFolder;
    editPluginFolder_->setText(ToQString(s.extraPluginFolder));
    Choose(folderPreview_, s.folderPreview);
    autoStretch_->setChecked(s.picStretch);
}

// Works on a copy, so fields without a control here come back as they were passed in. Call it
// after Fill: before that, the boxes are unchecked and would overwrite the settings with false.
AppSettings SettingsDialog::Edited(AppSettings s) const {
    s.showFolder = showFolder_->isChecked();
    s.keepHistory = advRecovery_->isChecked();
    s.showFileIcon = showIcon_->isChecked();
    // Takes the bytes from the member, not from s, because ChooseFolder may have replaced them
    // since Fill.
    s.startPath = BytesOf(editStart_->text(), startBytes_);
    s.modes = Chosen(modes_, s.modes);
    s.searchDrives = Chosen(drives_, s.searchDrives);

    s.doubleClickEdit = doubleClickEdit_->isChecked();
    s.doubleClickFolder = doubleClickFolder_->isChecked();
    s.autoAddExt = autoAddExt_->isChecked();
    s.moveCaret = moveCaret_->isChecked();
    s.caretSet = Chosen(caretSet_, s.caretSet);
    // The caret text has no byte string of its own, so the previous value comes from s. The caller
    // should therefore pass the same settings it gave to Fill.
    s.caretWord = BytesOf(editCaret_->text(), s.caretWord);
    s.caretCount = spinCaret_->value();

    // Reading one button is enough, since the two preview buttons exclude each other.
    s.extraPreview = extraPreview_->isChecked();
    s.previewFileText = viewFile_->isChecked();
    s.usePlugin = useSusie_->isChecked();
    s.useSusieFolder = useDefaultFolder_->isChecked();
    s.useExtraPluginFolder = usePluginFolder_->isChecked();
    s.extraPluginFolder = BytesOf(editPluginFolder_->text(), pluginFolderBytes_);
    s.folderPreview = Chosen(folderPreview_, s.folderPreview);
    s.picStretch = autoStretch_->isChecked();
    return s;
}

void SettingsDialog::DrawSeparators() {
    for (std::size_t i = 0; i < separators_.size(); ++i) {
        // The slot number leads to the page whose width counts. A new separator needs an entry in
        // kPageOfSeparator and a larger separators_ array.
        QWidget* page = pages_->widget(kPageOfSeparator[i]);
        const QMargins margins = page->layout()->contentsMargins();
        // The line spans the page without its side margins: a page 380 pixels wide with margins of
        // 8 gets a separator of 364.
        DrawSeparator(separators_[i], page->width() - margins.left() - margins.right());
    }
}

void SettingsDialog::showEvent(QShowEvent* event) {
    if (QWidget* owner = parentWidget()) {
        // Measured from the owner's frame, title bar included: an owner at (100, 50) puts this
        // window at (110, 60). Without a parent the position is left alone.
        move(owner->frameGeometry().topLeft() + kOffset);
    }
    QDialog::showEvent(event);
    // Repeated at each show, so the separators follow the page widths of that moment.
    DrawSeparators();
}

void SettingsDialog::UpdateCaretControls() {
    // Disabling leaves the values in place, and Edited still reads them, so the chosen mode, text
    // and count are kept while caret movement is off.
    const bool on = moveCaret_->isChecked();
    caretGroup_->setEnabled(on);
    editCaret_->setEnabled(on);
    spinCaret_->setEnabled(on);
}

void SettingsDialog::SButton_RelationClick(bool down) {
    // down is the state after the click, as the button has already toggled itself: pressed in
    // means add, released means remove.
    const AssociationError error =
        down ? AddFolderAssociation(programPath_) : RemoveFolderAssociation();
    // On success the button already shows the new state, so nothing is left to do.
    if (!error) {
        return;
    }
    // The switch shows what is there: nothing written, or the entry not removed.
    relation_->setChecked(FolderAssociationExists());
    // Reported after the button has been corrected, so it already shows the actual state when the
    // message appears.
    dialogs_.Show(AssociationFailureText(error), MessageIcon::Error);
}

void SettingsDialog::ChooseFolder(const char* title, QLineEdit* edit, std::string& bytes) {
    // An empty result means no folder was chosen; the text and the bytes then both keep their old
    // values.
    if (const std::optional<std::string> chosen =
            dialogs_.ChooseFolder(FixedText(title), desktopFolder_, this)) {
        // bytes refers to startBytes_ or pluginFolderBytes_, so this changes the member that
        // Edited later reads. The settings themselves stay untouched until the caller takes the
        // edited copy.
        bytes = *chosen;
        edit->setText(ToQString(*chosen));
    }
}

}  // namespace velmor::app
