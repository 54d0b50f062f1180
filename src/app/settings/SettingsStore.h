#pragma once

#include <QSize>
#include <QString>
#include <optional>
#include <string>

#include "app/settings/AppSettings.h"

// The settings store: every value of AppSettings in one per-user INI file, one group per part of
// the window (System, ListBox, Velmor, View, HList, Favorite) and two root values in [General].
// The file is read once when the main window is made, and written when the settings window's OK
// applies a change and when the main window closes.

namespace velmor::app {

class UserDialogs;

/// An XDG base folder: the variable when it holds an absolute path (relative ones are invalid
/// by the XDG rules), else homeFallback ("/.config") below the home folder.
QString XdgFolder(const char* variable, const char* homeFallback);

/// $XDG_CONFIG_HOME/Zeph/Velmor.conf (default ~/.config/Zeph/Velmor.conf).
QString SettingsFilePath();

/// The file that marks the folder association, Dolphin's service menu, which it always writes:
/// $XDG_DATA_HOME/kio/servicemenus/velmor-folder.desktop (default below ~/.local/share).
QString FolderAssociationPath();

class SettingsStore {
  public:
    explicit SettingsStore(QString path = SettingsFilePath());

    const QString& Path() const { return path_; }

    /// Every stored value; a missing value, or one stored with another type (text where an
    /// integer is expected), takes its default. Top and Left default to the window centred on
    /// screenSize with the Height and Width just read (rounded toward zero). SusieEFolder
    /// defaults to the data folder. Histories are kept as read, even past their limit.
    /// A line whose quotes do not pair up (a hand edit) is skipped; every other value is read.
    /// Without a stored Height and Width the window opens at firstSize, when one is given.
    AppSettings Read(QSize screenSize, QSize firstSize = {}) const;

    /// When the file holds such a line, or one Qt's reader rejects, copies it to the same name
    /// with ".bad" appended (over an older copy), for the user to mend, and replaces it with the
    /// values that could be read, which later starts read and Write writes over. Returns the
    /// copy's path; nothing when the file is sound or the copy failed (the file then stays).
    std::optional<QString> SetAsideUnreadable();

    /// Writes every value, creating the file and its folders when missing. The geometry follows
    /// windowState, not settings.windowState: minimised or maximised writes only State, normal
    /// writes Top, Left, Height, Width and State, so a window closed minimised or maximised keeps
    /// the normal geometry stored earlier. programPath: the running program's full path (the root
    /// value Path). Returns false when the file cannot be written.
    bool Write(const AppSettings& settings, WindowState windowState,
               const std::string& programPath);

    /// Deletes every stored value; false when the file cannot be removed (the values stay).
    bool Clear();

    /// Tutorial = 1 in [System]: the mark a reset leaves behind (read by nothing). False when
    /// the file cannot be written.
    bool WriteTutorialFlag();

  private:
    QString path_;
};

/// Tells the user that the settings could not be written to the store's file, which keeps what
/// it held before.
void ReportNotSaved(const SettingsStore& store, UserDialogs& dialogs);

/// When the folder association's desktop entry exists, asks whether to remove it too (Yes/No)
/// and on Yes removes the association (the message says so when it could not be removed).
void OfferToRemoveAssociation(UserDialogs& dialogs);

/// The reset: Clear(), whose result it returns; then OfferToRemoveAssociation.
bool DeleteStoredSettings(SettingsStore& store, UserDialogs& dialogs);

}  // namespace velmor::app
