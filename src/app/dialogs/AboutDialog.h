#pragma once

#include <QDialog>
#include <QUrl>
#include <string>
#include <utility>

#include "app/mainwindow/HelpPages.h"

class QLabel;
class QPushButton;

namespace velmor::app {

class UserDialogs;

/// The About window (object name TVerForm, caption "Version"): a banner with the program's
/// version, the maker's notice, the support page's link, the regular-expression library's
/// version and the fixed list's state. Its links open in the user's browser or editor.
class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(UserDialogs& dialogs, QWidget* parent = nullptr);

    /// The support page address of this build.
    static QUrl SupportPage();
    /// "Ver " and this program's version.
    static QString VersionCaption();

    /// Replaces the desktop's handler (tests record the addresses instead).
    void SetUrlOpener(UrlOpener opener) { open_ = std::move(opener); }
    /// Label5 and the Help menu's "サポートページへ": the support page in the browser.
    void OpenSupportPage() { open_(SupportPage()); }
    /// Label_BRegexp: the regular-expression library's version line, set once at start-up.
    void SetRegexVersion(const std::string& versionLine);
    /// Label_SList: whether the fixed list has been loaded.
    void SetFixedListLoaded(bool loaded);
    /// M_AboutClick: the version is shown afresh, then the window modally.
    void ShowModal();

    /// Label_SListClick: the fixed list file opens in its associated program, or a message says
    /// how to make one.
    void OpenFixedList();

  private:
    QPushButton* AddLink(const char* name);

    UserDialogs& dialogs_;
    UrlOpener open_;
    QLabel* version_ = nullptr;
    QPushButton* regexLink_ = nullptr;
    QPushButton* fixedListLink_ = nullptr;
};

}  // namespace velmor::app
