#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "app/settings/AppSettings.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace velmor::app {

class UserDialogs;

/// The settings window (TCustForm, "Customize"): the settings that have no control in the main
/// window, on three pages named "Main", "Caret" and "Preview", and the switch of the folder
/// association, which acts at once. The window itself changes no setting: the main window fills
/// it, shows it and takes the edited values on OK.
class SettingsDialog : public QDialog {
    Q_OBJECT
  public:
    /// programPath: what the folder association starts; desktopFolder: where the folder windows
    /// begin. The association switch shows whether the association exists now, and only now.
    SettingsDialog(UserDialogs& dialogs, QString programPath, std::string desktopFolder,
                   QWidget* parent);

    /// The page tabs go on top, and the window grows by their height, when top; else they stay
    /// at the bottom.
    void SetTabsAtTop(bool top);
    /// The page named name ("Main", "Caret", "Preview") becomes the active one.
    void ShowPage(const QString& name);
    /// The name of the active page.
    QString CurrentPage() const;

    /// Every control from settings.
    void Fill(const AppSettings& settings);
    /// settings with the values of the controls in place of the ones the window edits.
    AppSettings Edited(AppSettings settings) const;

    /// Draws the separators at the width of their pages.
    void DrawSeparators();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* BuildMainPage();
    QWidget* BuildCaretPage();
    QWidget* BuildPreviewPage();
    /// The caret's mode, text and count can be changed only while the caret moves by itself.
    void UpdateCaretControls();
    /// The association switch was pressed: the association is written or removed now.
    void SButton_RelationClick(bool down);
    /// A "..." button was pressed: the folder chosen replaces edit's text and its bytes.
    void ChooseFolder(const char* title, QLineEdit* edit, std::string& bytes);
    /// The window's fixed size: its design size, or what its pages need where that is more.
    void FixSize();

    UserDialogs& dialogs_;
    QString programPath_;
    std::string desktopFolder_;
    bool tabsAtTop_ = false;

    QTabWidget* pages_ = nullptr;
    std::array<QLabel*, 5> separators_{};

    // システム設定
    QCheckBox* showFolder_ = nullptr;
    QCheckBox* advRecovery_ = nullptr;
    QCheckBox* showIcon_ = nullptr;
    QLineEdit* editStart_ = nullptr;
    std::string startBytes_;  ///< the start folder as given, while the box shows it
    QPushButton* relation_ = nullptr;
    QButtonGroup* modes_ = nullptr;
    QButtonGroup* drives_ = nullptr;

    // 直接入力支援
    QCheckBox* doubleClickEdit_ = nullptr;
    QCheckBox* doubleClickFolder_ = nullptr;
    QCheckBox* autoAddExt_ = nullptr;
    QCheckBox* moveCaret_ = nullptr;
    QGroupBox* caretGroup_ = nullptr;
    QButtonGroup* caretSet_ = nullptr;
    QLineEdit* editCaret_ = nullptr;
    QSpinBox* spinCaret_ = nullptr;

    // プレビュー
    QRadioButton* normalPreview_ = nullptr;
    QRadioButton* extraPreview_ = nullptr;
    QCheckBox* viewFile_ = nullptr;
    QCheckBox* useSusie_ = nullptr;
    QCheckBox* useDefaultFolder_ = nullptr;
    QCheckBox* usePluginFolder_ = nullptr;
    QLineEdit* editPluginFolder_ = nullptr;
    std::string pluginFolderBytes_;  ///< the plug-in folder as given, while the box shows it
    QButtonGroup* folderPreview_ = nullptr;
    QCheckBox* autoStretch_ = nullptr;
};

}  // namespace velmor::app
