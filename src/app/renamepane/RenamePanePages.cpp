// Building the rename pane: its texts, its four pages and the controls on them. What the controls
// do once built is in RenamePane.cpp.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <functional>
#include <iterator>

#include "app/QtText.h"
#include "app/Separator.h"
#include "app/renamepane/RenamePane.h"

namespace velmor::app {
namespace {

// One row of the rule table, from which AddRuleRadio makes a radio button. The caption may be
// empty but not null, because its first character is read to choose the button class; an empty one
// means that the button stands directly beside the control it belongs to.
struct RuleText {
    RuleCode code;
    const char* objectName;
    const char* caption;
    const char* hint;  ///< the macro command that does the same; nullptr when there is none
};

constexpr const char* kSequenceHint = "コマンド：SC(スイッチ,開始,桁,増加,文字列…)";
constexpr const char* kInsertHint = "コマンド：IN(位置,文字列)";
constexpr const char* kDeleteHint = "コマンド：DC(開始,終了)";
constexpr const char* kExchangeHint = "コマンド：EX(前,後)";
constexpr const char* kExtensionHint = "コマンド：ET(スイッチ,文字列)";

// Each code given to AddRuleRadio or NameAfterRule needs a row here. The order of rows has no
// effect on the pages, since rows are looked up by code and the Build methods decide where a
// button goes.
constexpr RuleText kRules[] = {
    {RuleCode::Sequence, "RButton_Rule1", "", kSequenceHint},
    {RuleCode::Prefix, "RButton_Rule11", "Prefix(前方追加)", nullptr},
    {RuleCode::Suffix, "RButton_Rule12", "Suffix(後方追加)", nullptr},
    {RuleCode::UpperFirstLetter, "RButton_Rule13", "先頭文字を大文字化", nullptr},
    {RuleCode::UpperCase, "RButton_Rule14", "大文字化", nullptr},
    {RuleCode::LowerCase, "RButton_Rule15", "小文字化", nullptr},
    {RuleCode::Insert, "RButton_Rule16", "文字列挿入", kInsertHint},
    {RuleCode::DeleteFromStart, "RButton_Rule21", "先頭から桁数分削除", kDeleteHint},
    {RuleCode::DeleteFromEnd, "RButton_Rule22", "後ろから桁数分削除", kDeleteHint},
    {RuleCode::DeleteFromPosition, "RButton_Rule23", "開始数字から桁数削除", kDeleteHint},
    {RuleCode::DeleteThroughWord, "RButton_Rule24", "前から", kDeleteHint},
    {RuleCode::DeleteFromLastWord, "RButton_Rule25", "後から", kDeleteHint},
    {RuleCode::Replace, "RButton_Rule31", "", kExchangeHint},
    {RuleCode::ChangeExtension, "RButton_Rule41", "拡張子を変更", kExtensionHint},
    {RuleCode::DeleteExtension, "RButton_Rule42", "拡張子を削除", kExtensionHint},
    {RuleCode::AddExtension, "RButton_Rule43", "拡張子を追加", kExtensionHint},
    {RuleCode::UpperCaseExtension, "RButton_Rule44", "拡張子を大文字化", kExtensionHint},
    {RuleCode::LowerCaseExtension, "RButton_Rule45", "拡張子を小文字化", kExtensionHint},
    {RuleCode::CapitaliseWords, "RButton_Rule51", "英単語を区切って整形", "コマンド：SP(E)"},
    {RuleCode::NameList, "RButton_Rule52", "文字列リストを使う", "リストを使ったリネームを行う"},
    {RuleCode::DateStamp, "RButton_Rule71", "ファイルの日付を付加", nullptr},
    {RuleCode::ToFullWidth, "RButton_Rule81", "半角を全角にする", nullptr},
    {RuleCode::ToHalfWidth, "RButton_Rule82", "全角を半角にする", nullptr},
    {RuleCode::KatakanaToHiragana, "RButton_Rule83", "全角カナをひらがなにする", nullptr},
    {RuleCode::HiraganaToKatakana, "RButton_Rule84", "ひらがなを全角カナにする", nullptr},
    {RuleCode::LettersToAscii, "RButton_Rule85", "全角英字を半角にする", nullptr},
    {RuleCode::DigitsToAscii, "RButton_Rule86", "数字を半角にする", nullptr},
    {RuleCode::Timestamps, "RButton_Rule91", "タイムスタンプを変更する", nullptr},
    {RuleCode::Attributes, "RButton_Rule92", "属性を変更する", nullptr},
};

// The position in this list is the value stored as sequenceLayout, so index 3 means "連番 + 現在名".
// Inserting or reordering entries would change the meaning of settings already held; a new layout
// belongs at the end.
constexpr const char* kLayouts[] = {
    "文字列 + 連番",
    "現在名 + 連番",
    "連番 + 文字列",
    "連番 + 現在名",
    "基本フォルダ名 + 文字列 + 連番",
    "相対フォルダ名 + 文字列 + 連番",
    "相対フォルダ名 + 文字列 + 現在名",
    "連番 + 文字列 + 基本フォルダ名",
    "連番 + 文字列 + 相対フォルダ名",
};

// Indexed like the Page enum and scrollAreas_, so the three must keep the same order.
constexpr const char* kPageNames[] = {"Main", "Sub", "Extra", "etc..."};

constexpr const char* kTitle = "リネーム設定";
constexpr const char* kCloseCaption = "×";
constexpr const char* kCloseHint = "閉じる";
constexpr const char* kWordLabel = "文字列";
constexpr const char* kStartLabel = "開始";
constexpr const char* kDigitsLabel = "桁";
constexpr const char* kResetStartCaption = "開始/桁";
constexpr const char* kSaveStartCaption = "保存";
constexpr const char* kSaveStartHint = "変更後の連番数字を保存";
constexpr const char* kDeleteUpTo = "まで削除";
constexpr const char* kReplaceFromSuffix = "を";
constexpr const char* kReplaceToSuffix = "に置換";
constexpr const char* kListCaption = "u";
constexpr const char* kListHint = "リスト読込";
constexpr const char* kDateFront = "前方";
constexpr const char* kDateEnd = "後方";
constexpr const char* kDateHelpCaption = "?";
constexpr const char* kDateHelpHint = "日付指定のヒント";
// Each 9 demands a digit, while the slashes, the space and the colon are fixed. The mask checks
// the shape and not the range: a month of 99 fits it.
constexpr const char* kTimestampMask = "9999/99/99 99:99";
constexpr const char* kTimestampExample =
    "(Ex 2002/03/30 17:30 のように指定します。この場合、2002年3月30日 午後5時30分になります。";
// The order fixes which element of attributes_ each box becomes, and AttributeSwitchStates reads
// those by index. The names also become part of the object names, such as "CheckBox_Hidden".
constexpr const char* kAttributeNames[] = {"ReadOnly", "Hidden", "Archive", "System"};
constexpr const char* kAttributeHint = "グレー表示だと変更しません";
constexpr const char* kCautionHeading = "!! CAUTION !!";
constexpr const char* kCautionText =
    "このカテゴリ内の変更は元に戻すことは出来ません。それを理解した上で変更して下さい。";
constexpr const char* kAutoSelectCaption = "展開時に全選択";
constexpr const char* kExtLowerCaption = "拡張子は小文字化";
constexpr const char* kExecuteCaption = "Go Velmor!!";
constexpr const char* kExecuteHint = "リネーム処理を実行します";

// Precondition: the code has a row in kRules, because the search result is dereferenced without a
// comparison against the end.
const RuleText& RuleTextOf(RuleCode code) {
    return *std::find_if(std::begin(kRules), std::end(kRules),
                         [code](const RuleText& rule) { return rule.code == code; });
}

QString Name(const char* objectName) {
    return QString::fromLatin1(objectName);
}

// A radio button whose caption wraps onto further lines when the pane is too narrow for it, so
// that the long Japanese captions stay whole in a narrow pane.
class WrappingRadioButton : public QRadioButton {
  public:
    explicit WrappingRadioButton(const QString& text) : QRadioButton(text) {
        // A radio button will not shrink below its one-line width unless told it may.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        // Tells the layouts to ask heightForWidth(), without which a wrapped caption would get the
        // height of a single line.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Room for the indicator, the gap and two full-width characters. With a 13 pixel indicator, a
    // 6 pixel gap and 12 pixel characters the button may shrink to 43 pixels.
    QSize minimumSizeHint() const override {
        const QFontMetrics metrics(font());
        return {IndicatorWidth() + Spacing() + 2 * metrics.horizontalAdvance(QChar(0x3042)),
                LineHeight()};
    }
    bool hasHeightForWidth() const override { return !text().isEmpty(); }
    int heightForWidth(int width) const override {
        // Measures the caption in the width left beside the indicator: 100 pixels with a 13 pixel
        // indicator and a 6 pixel gap leave 81. The lower bound of 1 keeps the rectangle valid
        // when the button is narrower than its indicator, and the huge height lets the text wrap
        // onto as many lines as it needs.
        const QRect textRect = fontMetrics().boundingRect(
            QRect(0, 0, std::max(TextWidth(width), 1), INT_MAX / 2), TextFlags(), text());
        return std::max(textRect.height(), LineHeight());
    }
    QSize sizeHint() const override {
        const QSize single = QRadioButton::sizeHint();
        return {single.width(), std::max(single.height(), LineHeight())};
    }

  protected:
    // The whole widget reacts to a click, so the second and later lines of a wrapped caption work
    // like the first.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionButton option;
        // Takes over the checked, enabled, hover and focus states, so that the indicator drawn
        // below looks right in the current style; just the rectangle is replaced afterwards.
        initStyleOption(&option);
        const int indicatorHeight =
            style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this);
        // Centres the indicator on the first text line and not on the whole widget. A line height
        // of 18 and an indicator of 13 put it at y = 2, however many lines follow.
        option.rect =
            QRect(0, (LineHeight() - indicatorHeight) / 2, IndicatorWidth(), indicatorHeight);
        style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter, this);
        // Uses the same TextWidth and TextFlags as heightForWidth, so the text breaks where it was
        // measured and fits the height the layout gave.
        const QRect textRect(IndicatorWidth() + Spacing(), 0, TextWidth(width()), height());
        style()->drawItemText(&painter, textRect, TextFlags(), palette(), isEnabled(), text(),
                              QPalette::WindowText);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // The focus frame hugs the wrapped text with one extra pixel at each side, and is cut
            // to the widget so that it is never drawn outside it.
            focus.rect = fontMetrics()
                             .boundingRect(textRect, TextFlags(), text())
                             .adjusted(-1, 0, 1, 0)
                             .intersected(rect());
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }

  private:
    // Shared by measuring and painting; a flag changed for one alone would let captions be cut off
    // or leave gaps.
    static int TextFlags() { return Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap; }
    int IndicatorWidth() const { return style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth); }
    int Spacing() const { return style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing); }
    int TextWidth(int width) const { return width - IndicatorWidth() - Spacing(); }
    // Height of one line, tall enough for the font or the indicator, whichever is larger, plus 2
    // pixels. A 15 pixel font with a 13 pixel indicator gives 17.
    int LineHeight() const {
        return std::max(fontMetrics().height(),
                        style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight)) +
               2;
    }
};

// The layout list of the sequence rule. Opening it chooses the sequence rule, and its drop-down
// list is as wide as its longest entry even while the box itself is narrow.
class LayoutComboBox : public QComboBox {
  public:
    using QComboBox::QComboBox;
    // Called each time the list is about to open; may be left empty.
    std::function<void()> opened;

    void showPopup() override {
        // Calling an empty std::function would throw. The call happens on opening rather than on a
        // changed index, so picking the entry that is already current still chooses the rule.
        if (opened) {
            opened();
        }
        // Has to precede the base call, which sizes and shows the list. The widest entry, the
        // frame on both sides and 4 spare pixels add up: 220 with a 1 pixel frame gives 226.
        view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * view()->frameWidth() + 4);
        QComboBox::showPopup();
    }
};

// Tabs with less padding, so that the four page tabs fit side by side in a pane of the default
// width.
class NarrowTabStyle : public QProxyStyle {
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override {
        // Sets the total horizontal padding of a tab to 10 pixels; other metrics pass through to
        // the base style.
        if (metric == PM_TabBarTabHSpace) {
            return 10;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// By default a combo box takes its width from its contents, and one long entry would then widen
// the whole pane. Here the minimum is one character, and the Expanding policy lets the box fill
// whatever its row has to spare.
void AllowShrinking(QComboBox* box) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(1);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSpinBox* MakeNumberField(const char* objectName, int minimum, int maximum) {
    auto* field = new QSpinBox;
    field->setObjectName(Name(objectName));
    field->setRange(minimum, maximum);
    // The range of the start number would otherwise make the field too wide for the pane.
    field->setMinimumWidth(44);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return field;
}

QToolButton* MakeSpeedButton(const char* objectName, const char* caption, const char* hint) {
    auto* button = new QToolButton;
    button->setObjectName(Name(objectName));
    button->setText(FixedText(caption));
    if (hint != nullptr) {
        button->setToolTip(FixedText(hint));
    }
    return button;
}

QLabel* MakeLabel(const char* text) {
    return new QLabel(FixedText(text));
}

// A label beside a field names it for assistive tools.
QLabel* MakeLabelFor(const char* text, QWidget* field) {
    QLabel* label = MakeLabel(text);
    label->setBuddy(field);
    return label;
}

// A field that only serves one rule is named after the rule's caption.
void NameAfterRule(QWidget* field, RuleCode ruleCode) {
    // Gives a useful name just for rules with a caption; Sequence and Replace have an empty one,
    // so their fields are named by labels instead.
    field->setAccessibleName(FixedText(RuleTextOf(ruleCode).caption));
}

QVBoxLayout* MakePageLayout(QWidget* content) {
    auto* layout = new QVBoxLayout(content);
    // Left and right margins add up to the 5 pixels by which a separator is narrower than the
    // page, so that every separator spans exactly the width between them.
    layout->setContentsMargins(3, 4, 2, 4);
    layout->setSpacing(3);
    return layout;
}

// A row of widgets indented by indent pixels; widgets with stretch 1 take the spare width.
QHBoxLayout* Row(int indent = 0) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(indent, 0, 0, 0);
    row->setSpacing(3);
    return row;
}

constexpr int kIndent = 16;

}  // namespace

QSize RenamePane::sizeHint() const {
    // The width ignores what the controls would like, so that long captions wrap instead of
    // widening the pane; the height still comes from the layout.
    return {kDefaultWidth, QWidget::sizeHint().height()};
}

// Creates the button of one rule and registers it in both rules_ and ruleRadios_. To be called
// once per code, since a second call would replace the map entry while the first button stayed in
// the group. The caller puts the button into a layout, which gives it its parent.
QRadioButton* RenamePane::AddRuleRadio(RuleCode ruleCode) {
    const RuleText& rule = RuleTextOf(ruleCode);
    QRadioButton* radio =
        *rule.caption == '\0' ? new QRadioButton : new WrappingRadioButton(FixedText(rule.caption));
    radio->setObjectName(Name(rule.objectName));
    radio->setProperty("Tag", ToInt(ruleCode));
    if (rule.hint != nullptr) {
        radio->setToolTip(FixedText(rule.hint));
    }
    // The group makes the rules exclude each other across all four pages; Qt's automatic exclusion
    // works among buttons of the same parent, and each page has its own.
    rules_->addButton(radio, ToInt(ruleCode));
    ruleRadios_[ruleCode] = radio;
    return radio;
}

QComboBox* RenamePane::MakeHistoryBox(const char* objectName) {
    auto* box = new QComboBox;
    box->setObjectName(Name(objectName));
    // WatchExecuteKeys needs the line edit that an editable box has, so this must be set before
    // Connect runs.
    box->setEditable(true);
    // Keeps Qt from adding a typed text to the drop-down list when Enter is pressed.
    box->setInsertPolicy(QComboBox::NoInsert);
    AllowShrinking(box);
    return box;
}

QScrollArea* RenamePane::WrapInScrollArea(QWidget* content, const char* objectName) {
    auto* area = new QScrollArea;
    area->setObjectName(Name(objectName));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the width of the viewport, which is what makes the captions wrap. With
    // the horizontal bar switched off, anything wider than the viewport could not be scrolled to.
    area->setWidgetResizable(true);
    // The area itself is no place to type or choose: Tab goes straight to the controls in it.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(content);
    // The viewport is watched rather than the area, because its width already excludes a visible
    // vertical scroll bar, and DrawSeparators takes its measure from there.
    area->viewport()->installEventFilter(this);
    return area;
}

void RenamePane::BuildTitle(QWidget* title) {
    title->setObjectName(QStringLiteral("Panel_Title"));
    title->setAutoFillBackground(true);
    title->setBackgroundRole(QPalette::Mid);
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(4, 1, 1, 1);
    auto* caption = MakeLabel(kTitle);
    caption->setObjectName(QStringLiteral("Label_Title"));
    // The stretch goes to the caption, which pushes the close button to the right edge.
    row->addWidget(caption, 1);
    close_ = MakeSpeedButton("SpeedButton_Close", kCloseCaption, kCloseHint);
    close_->setAutoRaise(true);
    row->addWidget(close_);
}

// Builds the page for numbering, adding text, deleting and replacing. The widgets start without a
// parent and get one when their layout is installed on content; the caller then hands content to a
// scroll area, which owns it.
QWidget* RenamePane::BuildMainPage() {
    auto* content = new QWidget;
    auto* page = MakePageLayout(content);

    auto* sequence = Row();
    sequence->addWidget(AddRuleRadio(RuleCode::Sequence), 0, Qt::AlignVCenter);
    auto* layoutList = new LayoutComboBox;
    layoutList->opened = [this] { SelectRule(RuleCode::Sequence); };
    layout_ = layoutList;
    layout_->setObjectName(QStringLiteral("CBox_WN"));
    for (const char* entry : kLayouts) {
        // The first entry added becomes the current one. Nothing is emitted for it, since Connect
        // has not run yet.
        layout_->addItem(FixedText(entry));
    }
    AllowShrinking(layout_);
    sequence->addWidget(layout_, 1);
    page->addLayout(sequence);

    auto* word = Row();
    word_ = MakeHistoryBox("CBox_Word");
    word->addWidget(MakeLabelFor(kWordLabel, word_));
    word->addWidget(word_, 1);
    page->addLayout(word);

    auto* numbers = new QGridLayout;
    numbers->setSpacing(3);
    // The start number may be any int, negative ones included, while the digit count stays within
    // 1 to 100. setValue clamps to these ranges, so stored digits of 0 are shown, and read back by
    // Settings(), as 1.
    start_ = MakeNumberField("CSpin_Start", INT_MIN, INT_MAX);
    digits_ = MakeNumberField("CSpin_Figure", 1, 100);
    resetStart_ = MakeSpeedButton("SpeedButton_StartReset", kResetStartCaption, nullptr);
    saveStart_ = MakeSpeedButton("SpeedButton_SaveStart", kSaveStartCaption, kSaveStartHint);
    // Checkable, so the button itself holds the on/off state that SaveStartValue() returns.
    saveStart_->setCheckable(true);
    numbers->addWidget(MakeLabelFor(kStartLabel, start_), 0, 0);
    numbers->addWidget(start_, 0, 1);
    numbers->addWidget(saveStart_, 0, 2);
    numbers->addWidget(MakeLabelFor(kDigitsLabel, digits_), 1, 0);
    numbers->addWidget(digits_, 1, 1, 1, 2);
    // The reset button gets a row of its own: beside a number field it would not fit the
    // narrowest pane.
    numbers->addWidget(resetStart_, 2, 1, 1, 2, Qt::AlignRight);
    numbers->setColumnStretch(1, 1);
    page->addLayout(numbers);

    // The index ties each separator to its page through kPageOfSeparator in DrawSeparators: 0 to 2
    // lie on this page, 3 to 5 on one further page each. A new separator needs both arrays
    // extended.
    separators_[0] = MakeSeparator("IMenu01");
    page->addWidget(separators_[0]);
    for (const RuleCode code : {RuleCode::Prefix, RuleCode::Suffix, RuleCode::UpperFirstLetter,
                                RuleCode::UpperCase, RuleCode::LowerCase}) {
        page->addWidget(AddRuleRadio(code));
    }
    auto* insert = Row();
    insert->addWidget(AddRuleRadio(RuleCode::Insert), 1);
    insertPosition_ = MakeNumberField("CSpin_Ins", 1, 255);
    // Replaces the Expanding policy from MakeNumberField, so the spare width of the row goes to
    // the caption and not to the number.
    insertPosition_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    NameAfterRule(insertPosition_, RuleCode::Insert);
    insert->addWidget(insertPosition_, 0, Qt::AlignTop);
    page->addLayout(insert);

    separators_[1] = MakeSeparator("IMenu02");
    page->addWidget(separators_[1]);
    for (const RuleCode code :
         {RuleCode::DeleteFromStart, RuleCode::DeleteFromEnd, RuleCode::DeleteFromPosition}) {
        page->addWidget(AddRuleRadio(code));
    }
    // Equal stretch gives the two short captions half the row each; read with the box and label of
    // the next row they form one phrase.
    auto* fromEnds = Row();
    fromEnds->addWidget(AddRuleRadio(RuleCode::DeleteThroughWord), 1);
    fromEnds->addWidget(AddRuleRadio(RuleCode::DeleteFromLastWord), 1);
    page->addLayout(fromEnds);
    auto* deletion = Row(kIndent);
    deleteWord_ = MakeHistoryBox("CBox_DWord");
    deletion->addWidget(deleteWord_, 1);
    deletion->addWidget(MakeLabelFor(kDeleteUpTo, deleteWord_));
    page->addLayout(deletion);

    separators_[2] = MakeSeparator("IMenu03");
    page->addWidget(separators_[2]);
    auto* from = Row();
    from->addWidget(AddRuleRadio(RuleCode::Replace), 0, Qt::AlignVCenter);
    replaceFrom_ = MakeHistoryBox("CBox_PreChange");
    from->addWidget(replaceFrom_, 1);
    from->addWidget(MakeLabelFor(kReplaceFromSuffix, replaceFrom_));
    page->addLayout(from);
    auto* to = Row(kIndent);
    replaceTo_ = MakeHistoryBox("CBox_PostChange");
    to->addWidget(replaceTo_, 1);
    to->addWidget(MakeLabelFor(kReplaceToSuffix, replaceTo_));
    page->addLayout(to);

    // Takes up the spare height at the bottom, so the controls stay together at the top of a tall
    // pane.
    page->addStretch(1);
    return content;
}

QWidget* RenamePane::BuildSubPage() {
    auto* content = new QWidget;
    auto* page = MakePageLayout(content);

    page->addWidget(AddRuleRadio(RuleCode::ChangeExtension));
    auto* extension = Row(kIndent);
    // A single field for the extension text. Typing in it emits SettingsEdited but leaves the
    // chosen rule alone, unlike typing in the two replacement boxes.
    extension_ = new QLineEdit;
    extension_->setObjectName(QStringLiteral("Edit_ChangeExt"));
    NameAfterRule(extension_, RuleCode::ChangeExtension);
    extension->addWidget(extension_, 1);
    page->addLayout(extension);
    for (const RuleCode code : {RuleCode::DeleteExtension, RuleCode::AddExtension,
                                RuleCode::UpperCaseExtension, RuleCode::LowerCaseExtension}) {
        page->addWidget(AddRuleRadio(code));
    }

    separators_[3] = MakeSeparator("IMenu11");
    page->addWidget(separators_[3]);
    page->addWidget(AddRuleRadio(RuleCode::CapitaliseWords));
    auto* list = Row();
    list->addWidget(AddRuleRadio(RuleCode::NameList), 1);
    listButton_ = MakeSpeedButton("SpeedButton_List", kListCaption, kListHint);
    // Aligned to the top so that the button stays beside the first line when the caption next to
    // it wraps.
    list->addWidget(listButton_, 0, Qt::AlignTop);
    page->addLayout(list);

    page->addStretch(1);
    return content;
}

QWidget* RenamePane::BuildExtraPage() {
    auto* content = new QWidget;
    auto* page = MakePageLayout(content);

    auto* date = Row();
    date->addWidget(AddRuleRadio(RuleCode::DateStamp), 1);
    dateHelp_ = MakeSpeedButton("SpButton_DateHelp", kDateHelpCaption, kDateHelpHint);
    date->addWidget(dateHelp_, 0, Qt::AlignTop);
    page->addLayout(date);
    auto* pattern = Row(kIndent);
    dateFormat_ = new QLineEdit;
    dateFormat_->setObjectName(QStringLiteral("Edit_AddDate"));
    NameAfterRule(dateFormat_, RuleCode::DateStamp);
    pattern->addWidget(dateFormat_, 1);
    page->addLayout(pattern);
    // Where the date goes is a choice of its own, apart from the rule buttons.
    auto* place = Row(kIndent);
    // A group of their own is what lets one of these two stay checked together with a rule; in
    // rules_ choosing a place would uncheck the rule.
    auto* placeGroup = new QButtonGroup(this);
    dateAtFront_ = new WrappingRadioButton(FixedText(kDateFront));
    dateAtFront_->setObjectName(QStringLiteral("RButton_DateFront"));
    dateAtEnd_ = new WrappingRadioButton(FixedText(kDateEnd));
    dateAtEnd_->setObjectName(QStringLiteral("RButton_DateEnd"));
    placeGroup->addButton(dateAtFront_);
    placeGroup->addButton(dateAtEnd_);
    dateAtFront_->setChecked(true);
    place->addWidget(dateAtFront_, 1);
    place->addWidget(dateAtEnd_, 1);
    page->addLayout(place);

    separators_[4] = MakeSeparator("IMenu21");
    page->addWidget(separators_[4]);
    for (const RuleCode code :
         {RuleCode::ToFullWidth, RuleCode::ToHalfWidth, RuleCode::KatakanaToHiragana,
          RuleCode::HiraganaToKatakana, RuleCode::LettersToAscii, RuleCode::DigitsToAscii}) {
        page->addWidget(AddRuleRadio(code));
    }

    page->addStretch(1);
    return content;
}

QWidget* RenamePane::BuildEtcPage() {
    auto* content = new QWidget;
    auto* page = MakePageLayout(content);

    page->addWidget(AddRuleRadio(RuleCode::Timestamps));
    auto* time = Row(kIndent);
    timestamp_ = new QLineEdit;
    timestamp_->setObjectName(QStringLiteral("Edit_TimeStamp"));
    NameAfterRule(timestamp_, RuleCode::Timestamps);
    // With a mask set, text() keeps the separators even where digits are missing, so a cleared
    // field does not read back as an empty string.
    timestamp_->setInputMask(QString::fromLatin1(kTimestampMask));
    time->addWidget(timestamp_, 1);
    page->addLayout(time);
    auto* example = MakeLabel(kTimestampExample);
    example->setObjectName(QStringLiteral("Label_TimeStampExample"));
    example->setWordWrap(true);
    page->addWidget(example);

    separators_[5] = MakeSeparator("IMenu31");
    page->addWidget(separators_[5]);
    page->addWidget(AddRuleRadio(RuleCode::Attributes));
    auto* switches = new QVBoxLayout;
    switches->setContentsMargins(kIndent, 0, 0, 0);
    switches->setSpacing(1);
    for (std::size_t i = 0; i < attributes_.size(); ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(kAttributeNames[i]));
        box->setObjectName(QStringLiteral("CheckBox_") + QString::fromLatin1(kAttributeNames[i]));
        // A click moves the box on from its current state: starting at partially checked, the
        // first click sets the attribute, the second clears it and the third leaves it unchanged
        // again.
        box->setTristate(true);
        // Starts as "keep", so an attribute stays as it is until the user asks for a change.
        box->setCheckState(Qt::PartiallyChecked);
        box->setToolTip(FixedText(kAttributeHint));
        attributes_[i] = box;
        switches->addWidget(box);
    }
    page->addLayout(switches);

    auto* heading = MakeLabel(kCautionHeading);
    heading->setObjectName(QStringLiteral("Label_Caution"));
    // The palette and the font are copied, changed and set again, so the other colours and the
    // font family stay those of the application.
    QPalette red = heading->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    heading->setPalette(red);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    page->addSpacing(4);
    page->addWidget(heading);
    auto* caution = MakeLabel(kCautionText);
    caution->setObjectName(QStringLiteral("Label_CautionText"));
    caution->setWordWrap(true);
    page->addWidget(caution);

    page->addStretch(1);
    return content;
}

RenamePane::RenamePane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Panel_Rename"));
    setMinimumWidth(160);
    // Must exist before the pages are built, because AddRuleRadio adds each button to it.
    rules_ = new QButtonGroup(this);

    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(2, 2, 2, 2);
    pane->setSpacing(3);

    auto* title = new QWidget;
    BuildTitle(title);
    pane->addWidget(title);

    pages_ = new QTabWidget;
    pages_->setObjectName(QStringLiteral("PageControl"));
    pages_->setTabPosition(QTabWidget::South);
    pages_->setDocumentMode(false);
    pages_->setElideMode(Qt::ElideNone);
    pages_->setUsesScrollButtons(true);  // only when even the narrow tabs do not fit
    auto* tabStyle = new NarrowTabStyle;
    // setStyle does not take ownership, so the tab bar is made the parent and the style is deleted
    // along with it.
    tabStyle->setParent(pages_->tabBar());
    pages_->tabBar()->setStyle(tabStyle);
    // The Etc page has to stay last: DrawSeparators takes the last separator and the last scroll
    // area as the sign that building is finished.
    scrollAreas_[MainPage] = WrapInScrollArea(BuildMainPage(), "ScrollBox_Main");
    scrollAreas_[SubPage] = WrapInScrollArea(BuildSubPage(), "ScrollBox_Sub");
    scrollAreas_[ExtraPage] = WrapInScrollArea(BuildExtraPage(), "ScrollBox_Extra");
    scrollAreas_[EtcPage] = WrapInScrollArea(BuildEtcPage(), "ScrollBox_Etc");
    for (std::size_t i = 0; i < scrollAreas_.size(); ++i) {
        // Tabs are added in Page order, so a tab index equals a Page value; ShowPageOf and
        // OnPageChanged depend on that.
        pages_->addTab(scrollAreas_[i], QString::fromLatin1(kPageNames[i]));
    }
    pane->addWidget(pages_, 1);

    autoSelect_ = new QCheckBox(FixedText(kAutoSelectCaption));
    autoSelect_->setObjectName(QStringLiteral("CheckBox_AutoSelect"));
    pane->addWidget(autoSelect_);
    extLower_ = new QCheckBox(FixedText(kExtLowerCaption));
    extLower_->setObjectName(QStringLiteral("CheckBox_ExtLower"));
    extLower_->setChecked(true);
    pane->addWidget(extLower_);
    execute_ = new QPushButton(QString::fromLatin1(kExecuteCaption));
    execute_->setObjectName(QStringLiteral("BitBtn_Execute"));
    execute_->setToolTip(FixedText(kExecuteHint));
    QFont bold = execute_->font();
    bold.setBold(true);
    execute_->setFont(bold);
    pane->addWidget(execute_);

    // Comes after all controls exist, because it dereferences them, and after the tabs are added,
    // so that the page change caused by the first tab chooses no rule.
    Connect();
    // Brings the controls, kept_ and ruleCode_ into agreement from the start, replacing the check
    // states set while building. It emits nothing, although the signals are already connected.
    ShowSettings(RenameSettings{});
    // The timestamp rule starts at today's midnight.
    SetTimestampText(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")) +
                     QStringLiteral(" 00:00"));
}

}  // namespace velmor::app
