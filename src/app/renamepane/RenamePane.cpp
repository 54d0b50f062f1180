/*
 * Turns what the user does in the pane's controls into signals, and moves a RenameSettings value
 * into and out of those controls. Connect wires the controls once they are built; ShowSettings
 * then fills them and Settings reads them back, starting from kept_ for whatever no control can
 * show. While quiet_ is set, control changes still update ruleCode_ but emit nothing, and each
 * place that sets it restores the earlier value, so such sections can nest. Rule choices meet in
 * OnRuleToggled, whether they come from a click, SelectRule or a page switch. The event filter
 * adds what plain signals can't give: execute keys, separator redraws and number changes held back
 * until the key is released.
 */
#include "app/renamepane/RenamePane.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "app/QtText.h"
#include "app/Separator.h"

namespace velmor::app {
namespace {

// The rule a page chooses when the user switches to it.
constexpr RuleCode kFirstRuleOfPage[] = {RuleCode::Sequence, RuleCode::ChangeExtension,
                                         RuleCode::DateStamp, RuleCode::Timestamps};

// The page of a rule code; -1 for a code above 99, which leaves the page as it is.
int PageOfRule(RuleCode rule) {
    // The bounds are tested in ascending order, so each test relies on the ones before it: code 41
    // fails the first, passes "<= 69" and gives SubPage.
    const int ruleCode = ToInt(rule);
    if (ruleCode <= 39) {
        return RenamePane::MainPage;
    }
    if (ruleCode <= 69) {
        return RenamePane::SubPage;
    }
    if (ruleCode <= 89) {
        return RenamePane::ExtraPage;
    }
    if (ruleCode <= 99) {
        return RenamePane::EtcPage;
    }
    return -1;
}

execute::AttributeSwitch SwitchOf(const QCheckBox* box) {
    switch (box->checkState()) {
        case Qt::Checked:
            return execute::AttributeSwitch::Set;
        case Qt::Unchecked:
            return execute::AttributeSwitch::Clear;
        case Qt::PartiallyChecked:
            break;
    }
    return execute::AttributeSwitch::Keep;
}

// Sets a text box without moving its caret needlessly: an unchanged text is left alone.
void ShowInBox(QComboBox* box, const std::string& bytes) {
    const QString text = ToQString(bytes);
    if (box->currentText() != text) {
        box->setEditText(text);
    }
}

// setText would move the caret to the end and drop the selection and undo history, so an equal
// text is not written again.
void ShowInEdit(QLineEdit* edit, const std::string& bytes) {
    const QString text = ToQString(bytes);
    if (edit->text() != text) {
        edit->setText(text);
    }
}

}  // namespace

void RenamePane::Connect() {
    connect(close_, &QToolButton::clicked, this, &RenamePane::CloseRequested);
    connect(execute_, &QPushButton::clicked, this, &RenamePane::ExecuteRequested);
    connect(dateHelp_, &QToolButton::clicked, this, &RenamePane::DateHelpRequested);
    connect(listButton_, &QToolButton::clicked, this, &RenamePane::ListRenameRequested);

    // Swapping two rules fires toggled twice, once for the button going off and once for the one
    // coming on; OnRuleToggled drops the first.
    for (const auto& [code, radio] : ruleRadios_) {
        connect(radio, &QRadioButton::toggled, this,
                [this, ruleCode = code](bool checked) { OnRuleToggled(ruleCode, checked); });
    }
    connect(pages_, &QTabWidget::currentChanged, this, &RenamePane::OnPageChanged);

    connect(layout_, &QComboBox::currentIndexChanged, this, &RenamePane::Edited);
    for (QComboBox* box : {word_, deleteWord_}) {
        connect(box, &QComboBox::editTextChanged, this, &RenamePane::Edited);
    }
    for (QComboBox* box : {replaceFrom_, replaceTo_}) {
        connect(box, &QComboBox::editTextChanged, this, &RenamePane::OnReplacementEdited);
    }
    for (QComboBox* box : {word_, replaceFrom_, replaceTo_, deleteWord_}) {
        WatchExecuteKeys(box);
    }
    for (QLineEdit* edit : {extension_, dateFormat_}) {
        connect(edit, &QLineEdit::textChanged, this, &RenamePane::Edited);
    }
    dateFormat_->installEventFilter(this);
    // The two place buttons exclude each other, so watching one of them reports each switch once;
    // connecting both would emit SettingsEdited twice.
    connect(dateAtEnd_, &QRadioButton::toggled, this, &RenamePane::Edited);
    connect(extLower_, &QCheckBox::toggled, this, &RenamePane::Edited);

    for (QSpinBox* field : {start_, digits_, insertPosition_}) {
        WatchNumberField(field);
    }
    connect(resetStart_, &QToolButton::clicked, this, &RenamePane::ResetStartAndDigits);
}

// The box must be editable, since lineEdit() is null otherwise. Both objects are watched so that a
// key delivered to either one reaches executeKey_.
void RenamePane::WatchExecuteKeys(QComboBox* box) {
    box->installEventFilter(this);
    box->lineEdit()->installEventFilter(this);
}

void RenamePane::WatchNumberField(QSpinBox* field) {
    connect(field, &QSpinBox::valueChanged, this, &RenamePane::OnNumberChanged);
    field->installEventFilter(this);
    // QSpinBox keeps lineEdit() protected, so the inner edit is found as a child; eventFilter
    // recognises it by its parent being the field.
    if (auto* edit = field->findChild<QLineEdit*>()) {
        edit->installEventFilter(this);
    }
}

void RenamePane::ShowSettings(const RenameSettings& settings) {
    const bool wasQuiet = quiet_;
    quiet_ = true;
    kept_ = settings;

    // Stored directly because a code without a radio button never reaches OnRuleToggled, yet
    // Settings() must hand it back.
    ruleCode_ = settings.ruleCode;
    ShowPageOf(settings.ruleCode);
    const auto radio = ruleRadios_.find(settings.ruleCode);
    if (radio != ruleRadios_.end()) {
        radio->second->setChecked(true);
    } else {
        UncheckAllRules();
    }

    // An index outside the list is shown as no choice. With nine layouts, a stored 12 gives -1
    // here, and Settings() then leaves the 12 from kept_ in place.
    const bool layoutShown =
        settings.sequenceLayout >= 0 && settings.sequenceLayout < layout_->count();
    layout_->setCurrentIndex(layoutShown ? settings.sequenceLayout : -1);
    ShowInBox(word_, settings.word);
    start_->setValue(settings.start);
    digits_->setValue(settings.digits);
    insertPosition_->setValue(settings.insertPosition);
    ShowInBox(deleteWord_, settings.deleteWord);
    ShowInBox(replaceFrom_, settings.replaceFrom);
    ShowInBox(replaceTo_, settings.replaceTo);
    ShowInEdit(extension_, settings.extension);
    ShowInEdit(dateFormat_, settings.dateFormat);
    (settings.dateAtEnd ? dateAtEnd_ : dateAtFront_)->setChecked(true);
    extLower_->setChecked(settings.lowerCaseExtension);
    // A change still waiting for a key release belonged to the values just replaced, so it must
    // not be announced later.
    numberChangePending_ = false;

    quiet_ = wasQuiet;
}

RenameSettings RenamePane::Settings() const {
    RenameSettings settings = kept_;
    settings.ruleCode = ruleCode_;
    if (layout_->currentIndex() >= 0) {
        settings.sequenceLayout = layout_->currentIndex();
    }
    settings.word = BytesOf(word_->currentText(), kept_.word);
    settings.start = start_->value();
    settings.digits = digits_->value();
    settings.insertPosition = insertPosition_->value();
    settings.deleteWord = BytesOf(deleteWord_->currentText(), kept_.deleteWord);
    settings.replaceFrom = BytesOf(replaceFrom_->currentText(), kept_.replaceFrom);
    settings.replaceTo = BytesOf(replaceTo_->currentText(), kept_.replaceTo);
    settings.extension = BytesOf(extension_->text(), kept_.extension);
    settings.dateFormat = BytesOf(dateFormat_->text(), kept_.dateFormat);
    settings.dateAtEnd = dateAtEnd_->isChecked();
    settings.lowerCaseExtension = extLower_->isChecked();
    return settings;
}

void RenamePane::SelectRule(RuleCode ruleCode) {
    const auto radio = ruleRadios_.find(ruleCode);
    if (radio == ruleRadios_.end() || radio->second->isChecked()) {
        return;
    }
    {
        // The page follows the rule, but showing it is no page switch of the user's.
        const bool wasQuiet = quiet_;
        // Without this, the page change would run OnPageChanged and choose that page's first rule:
        // selecting Replace from the Sub page would announce Sequence before Replace.
        quiet_ = true;
        ShowPageOf(ruleCode);
        quiet_ = wasQuiet;
    }
    // Runs after quiet_ is restored, so that OnRuleToggled emits RuleSelected, unless a caller had
    // already silenced the pane.
    radio->second->setChecked(true);
}

bool RenamePane::AutoSelect() const {
    return autoSelect_->isChecked();
}

void RenamePane::SetAutoSelect(bool on) {
    autoSelect_->setChecked(on);
}

bool RenamePane::SaveStartValue() const {
    return saveStart_->isChecked();
}

void RenamePane::SetSaveStartValue(bool on) {
    saveStart_->setChecked(on);
}

QString RenamePane::TimestampText() const {
    return timestamp_->text();
}

void RenamePane::SetTimestampText(const QString& text) {
    timestamp_->setText(text);
}

// The indexes follow kAttributeNames, where Archive comes before System; reordering that table
// means changing these lines too.
execute::AttributeSwitches RenamePane::AttributeSwitchStates() const {
    execute::AttributeSwitches switches;
    switches.readOnly = SwitchOf(attributes_[0]);
    switches.hidden = SwitchOf(attributes_[1]);
    switches.archive = SwitchOf(attributes_[2]);
    switches.system = SwitchOf(attributes_[3]);
    return switches;
}

void RenamePane::SetTabsAtTop(bool top) {
    pages_->setTabPosition(top ? QTabWidget::North : QTabWidget::South);
}

void RenamePane::DrawSeparators() {
    // The last separator and the last scroll area are filled in last, so checking these two shows
    // that the others exist.
    if (separators_.back() == nullptr || scrollAreas_.back() == nullptr) {
        return;  // still being built
    }
    // Main holds three separators, Sub, Extra and etc... one each.
    constexpr int kPageOfSeparator[] = {MainPage, MainPage, MainPage, SubPage, ExtraPage, EtcPage};
    for (std::size_t i = 0; i < separators_.size(); ++i) {
        DrawSeparator(
            separators_[i],
            scrollAreas_[static_cast<std::size_t>(kPageOfSeparator[i])]->viewport()->width() - 5);
    }
}

bool RenamePane::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize) {
        for (QScrollArea* area : scrollAreas_) {
            if (watched == area->viewport()) {
                DrawSeparators();
                break;
            }
        }
        return false;
    }

    // Clicking into the date pattern chooses its rule. The event is passed on so that the edit
    // still places its caret.
    if (type == QEvent::MouseButtonPress && watched == dateFormat_) {
        SelectRule(RuleCode::DateStamp);
        return false;
    }

    const bool inNumberField = watched == start_ || watched == digits_ ||
                               watched == insertPosition_ ||
                               (watched->parent() == start_ || watched->parent() == digits_ ||
                                watched->parent() == insertPosition_);
    if (inNumberField) {
        // The filter sees the press before the field does, so the flag is already set when the
        // resulting valueChanged arrives. Auto-repeat releases are skipped: holding the Up key
        // through 20 steps gives one SettingsEdited, at the real release.
        if (type == QEvent::KeyPress) {
            numberKeyHeld_ = true;
        } else if (type == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            FlushHeldNumberChange();
        } else if (type == QEvent::FocusOut) {
            // A key released elsewhere must not hold back later changes.
            FlushHeldNumberChange();
        }
        return false;
    }

    switch (executeKey_.Handle(*event)) {
        case ExecuteKey::Outcome::NotMine:
            return false;
        case ExecuteKey::Outcome::Swallow:
            return true;
        case ExecuteKey::Outcome::Execute:
            emit ExecuteRequested();
            return true;
    }
    return false;
}

void RenamePane::ShowPageOf(RuleCode ruleCode) {
    const int page = PageOfRule(ruleCode);
    if (page >= 0) {
        pages_->setCurrentIndex(page);
    }
}

void RenamePane::UncheckAllRules() {
    // An exclusive group refuses to uncheck its chosen button, so exclusivity is lifted for the
    // loop. ruleCode_ survives, because OnRuleToggled ignores buttons going off.
    rules_->setExclusive(false);
    for (const auto& entry : ruleRadios_) {
        entry.second->setChecked(false);
    }
    rules_->setExclusive(true);
}

void RenamePane::OnRuleToggled(RuleCode ruleCode, bool checked) {
    if (!checked) {
        return;
    }
    ruleCode_ = ruleCode;
    if (!quiet_) {
        emit RuleSelected(ruleCode);
    }
}

void RenamePane::OnPageChanged(int index) {
    if (quiet_ || index < 0 || index >= static_cast<int>(std::size(kFirstRuleOfPage))) {
        return;
    }
    const RuleCode ruleCode = kFirstRuleOfPage[index];
    QRadioButton* radio = ruleRadios_.at(ruleCode);
    // Checking a button that is already checked fires no toggled signal, so the choice is
    // announced directly in that case.
    if (radio->isChecked()) {
        emit RuleSelected(ruleCode);
    } else {
        radio->setChecked(true);
    }
}

void RenamePane::OnReplacementEdited() {
    // The check has to come before SelectRule: filling the boxes in ShowSettings would otherwise
    // check Replace and overwrite ruleCode_, which changes even while quiet.
    if (quiet_) {
        return;
    }
    SelectRule(RuleCode::Replace);
    emit SettingsEdited();
}

void RenamePane::OnNumberChanged() {
    if (quiet_) {
        return;
    }
    if (numberKeyHeld_) {
        numberChangePending_ = true;
    } else {
        emit SettingsEdited();
    }
}

void RenamePane::FlushHeldNumberChange() {
    // Both flags are cleared before emitting, so a receiver that changes a number again starts
    // from a clean state.
    numberKeyHeld_ = false;
    if (numberChangePending_) {
        numberChangePending_ = false;
        emit SettingsEdited();
    }
}

void RenamePane::ResetStartAndDigits() {
    {
        // Both fields change silently and Edited() reports them once, even when they already held
        // 1 and 3.
        const bool wasQuiet = quiet_;
        quiet_ = true;
        start_->setValue(1);
        digits_->setValue(3);
        quiet_ = wasQuiet;
    }
    Edited();
}

void RenamePane::Edited() {
    if (!quiet_) {
        emit SettingsEdited();
    }
}

}  // namespace velmor::app
