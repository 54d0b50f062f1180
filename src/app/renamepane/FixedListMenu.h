#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "engine/Text.h"
#include "execute/FixedList.h"

class QMenu;
class QWidget;

namespace velmor::app {

class UserDialogs;

/// The fixed list of the data folder (StaticList.txt) as the window uses it: loaded at start-up
/// and on request, created from the default text, opened for editing, and offered in the pop-up
/// of a double-click on an input box.
class FixedListMenu : public QObject {
    Q_OBJECT
  public:
    FixedListMenu(std::string dataFolder, engine::Scheme scheme, UserDialogs* dialogs,
                  QObject* parent = nullptr);

    /// LoadFixedList: reads the file again. Without a file nothing changes; a file that cannot
    /// be read is reported and changes nothing; a count line that is not a number is reported
    /// by its line, and the entries before it are kept.
    void Load();
    /// CreateFixedList: writes the default list as a new file, loads it, says so and opens it
    /// for editing. An existing file is left alone, with a message.
    void Create();
    /// Opens the file with the application the desktop associates with it.
    void Edit() const;

    /// Adds a separator and the list's entries to menu, the pop-up of box (nothing before a list
    /// has been loaded). Choosing an item puts its value into box, then calls afterChoose.
    void AddEntries(QMenu& menu, QWidget* box, const std::function<void()>& afterChoose) const;

  signals:
    /// A list was read (Load or Create): the edit command may be offered, and the About window
    /// says so.
    void Loaded();

  private:
    void AddEntriesTo(QMenu& menu, const std::vector<execute::FixedListEntry>& entries,
                      QWidget* box, const std::function<void()>& afterChoose) const;
    std::string Path() const;

    std::string dataFolder_;
    engine::Scheme scheme_;
    UserDialogs* dialogs_;
    execute::FixedList list_;
    bool loaded_ = false;
};

}  // namespace velmor::app
