#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <map>

#include "app/Separator.h"
#include "app/renamepane/ExecuteKey.h"
#include "execute/EntryChanges.h"
#include "model/RenameSettings.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QPushButton;

// The rename pane (Panel_Rename) at the right of the main window: the rule settings on four
// pages, the two check boxes below them and the execute button. It holds the settings as its
// controls show them and tells the window what the user did; it runs nothing itself.

namespace velmor::app {

class RenamePane : public QWidget {
    Q_OBJECT
  public:
    /// The pages, in tab order.
    enum Page { MainPage = 0, SubPage = 1, ExtraPage = 2, EtcPage = 3 };

    /// The width the pane asks for; the narrowest it allows is 160.
    static constexpr int kDefaultWidth = 175;

    explicit RenamePane(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    /// Shows settings without emitting anything: every field into its control, and the page and
    /// radio button chosen from ruleCode (up to 39 "Main", 40-69 "Sub", 70-89 "Extra", 90-99
    /// "etc...", above 99 the page stays; a code without a radio button leaves every radio button
    /// unchosen). Fields without a control (increment, sameCleared, commandsEnabled, commandText)
    /// are kept and handed back by Settings(), and so is a ruleCode or sequenceLayout that no
    /// control can show.
    void ShowSettings(const RenameSettings& settings);
    /// The rule settings as the controls now hold them.
    RenameSettings Settings() const;
    /// A rule chosen by the program: behaves like the user choosing it (its page shown, its radio
    /// button checked, RuleSelected emitted) unless it already was chosen. A code without a radio
    /// button does nothing.
    void SelectRule(RuleCode ruleCode);

    bool AutoSelect() const;
    void SetAutoSelect(bool on);
    bool SaveStartValue() const;
    void SetSaveStartValue(bool on);
    /// The date and time of the timestamp rule, "yyyy/mm/dd hh:nn"; today at 00:00 at first.
    QString TimestampText() const;
    void SetTimestampText(const QString& text);
    /// The four switches of the attribute rule: partially checked keeps the bit.
    execute::AttributeSwitches AttributeSwitchStates() const;

    /// Page tabs at the bottom (the default) or at the top.
    void SetTabsAtTop(bool top);
    /// Redraws the six separators at their pages' widths; also done on every resize.
    void DrawSeparators();

  signals:
    /// A change that the new-name pass must follow.
    void SettingsEdited();
    /// A rule was chosen, by the user, by the program or by switching to a page (which chooses
    /// the page's first rule). The window switches the command chain off and runs the pass.
    void RuleSelected(RuleCode ruleCode);
    /// BitBtn_Execute, or Ctrl+Enter / Shift+Enter released in one of the rule's text boxes.
    void ExecuteRequested();
    void CloseRequested();
    void DateHelpRequested();
    void ListRenameRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildTitle(QWidget* title);
    QWidget* BuildMainPage();
    QWidget* BuildSubPage();
    QWidget* BuildExtraPage();
    QWidget* BuildEtcPage();
    QScrollArea* WrapInScrollArea(QWidget* content, const char* objectName);
    QRadioButton* AddRuleRadio(RuleCode ruleCode);
    QComboBox* MakeHistoryBox(const char* objectName);
    void WatchExecuteKeys(QComboBox* box);
    void WatchNumberField(QSpinBox* field);
    void Connect();

    void ShowPageOf(RuleCode ruleCode);
    void UncheckAllRules();
    void OnRuleToggled(RuleCode ruleCode, bool checked);
    void OnPageChanged(int index);
    void OnReplacementEdited();
    void OnNumberChanged();
    void FlushHeldNumberChange();
    void ResetStartAndDigits();
    void Edited();

    QTabWidget* pages_ = nullptr;
    std::array<QScrollArea*, 4> scrollAreas_{};
    std::array<QLabel*, 6> separators_{};
    QButtonGroup* rules_ = nullptr;
    std::map<RuleCode, QRadioButton*> ruleRadios_;
    QComboBox* layout_ = nullptr;
    QComboBox* word_ = nullptr;
    QSpinBox* start_ = nullptr;
    QSpinBox* digits_ = nullptr;
    QSpinBox* insertPosition_ = nullptr;
    QToolButton* resetStart_ = nullptr;
    QToolButton* saveStart_ = nullptr;
    QComboBox* deleteWord_ = nullptr;
    QComboBox* replaceFrom_ = nullptr;
    QComboBox* replaceTo_ = nullptr;
    QLineEdit* extension_ = nullptr;
    QToolButton* listButton_ = nullptr;
    QLineEdit* dateFormat_ = nullptr;
    QRadioButton* dateAtFront_ = nullptr;
    QRadioButton* dateAtEnd_ = nullptr;
    QToolButton* dateHelp_ = nullptr;
    QLineEdit* timestamp_ = nullptr;
    std::array<QCheckBox*, 4> attributes_{};  ///< ReadOnly, Hidden, Archive, System
    QCheckBox* autoSelect_ = nullptr;
    QCheckBox* extLower_ = nullptr;
    QPushButton* execute_ = nullptr;
    QToolButton* close_ = nullptr;

    /// What the controls cannot show: the fields without control, a code without radio button.
    RenameSettings kept_;
    RuleCode ruleCode_ = RuleCode::Sequence;
    /// Set while the pane itself changes controls, so that nothing is emitted.
    bool quiet_ = false;
    /// A key is down in a number field: value changes wait for its release.
    bool numberKeyHeld_ = false;
    bool numberChangePending_ = false;
    /// Ctrl+Enter or Shift+Enter in a text box: its release asks for execution.
    ExecuteKey executeKey_;
};

}  // namespace velmor::app
