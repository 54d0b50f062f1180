#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QMenu;
class QWidget;

// The recent-entry lists of the rename pane's input boxes, and the "クリア" pop-up that a
// double-click on an input box opens.

namespace velmor::app {

/// One recent-entries list and the editable QComboBoxes that offer it (the word, replace-from
/// and replace-to boxes share one). The history holds the entries; every attached box's list
/// is kept equal to them, and the text of a box is never changed by the history.
class InputHistory : public QObject {
    Q_OBJECT
  public:
    /// limit: entries kept when a new one arrives; dropCount: rows of the drop-down lists.
    InputHistory(int limit, int dropCount, QObject* parent = nullptr);

    /// The box offers the list from now on. Leaving the box (focus moving to another widget of
    /// the window) or opening its drop-down runs Remember(box); entering it gives it the
    /// history's entries; Delete while its drop-down is open removes the highlighted entry.
    /// Also sets the box's drop-down rows (maxVisibleItems) to dropCount, turns off Qt's own
    /// insertion of typed texts (NoInsert) and its inline completion, which would change the
    /// text as typed. For editable boxes; a box may be attached to one history only.
    void Attach(QComboBox* box);

    /// Replaces the entries, as read from the store; a list longer than the limit is kept.
    void SetEntries(const std::vector<std::string>& entries);
    const std::vector<std::string>& Entries() const { return entries_; }

    int Limit() const { return limit_; }
    int DropCount() const { return dropCount_; }

    /// Takes the box's current text into the history: the list is searched from its last entry
    /// up for the exact text; a match at the top, or an empty text, changes nothing; a match
    /// further down moves to the top and becomes the box's chosen entry; a new text goes on top,
    /// after the last entry was dropped when the list held exactly its limit (a longer list read
    /// from the store keeps growing). The box's text stays as typed and no signal of the box
    /// reports a text change.
    void Remember(QComboBox* box);

  signals:
    /// The entries changed through a box (remembered or deleted text) or SetEntries.
    void EntriesChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QComboBox* BoxOf(QObject* watched) const;
    void Offer(QComboBox* box) const;
    void OfferAll() const;
    bool RemoveHighlighted(QComboBox* box);

    int limit_;
    int dropCount_;
    std::vector<std::string> entries_;
    std::vector<QPointer<QComboBox>> boxes_;
};

/// Adds the entries after "クリア" to the pop-up, which is built anew each time it opens; what
/// they do when chosen is up to the adder (SetBoxText helps). What it adds belongs to the menu.
using ClearMenuExtras = std::function<void(QMenu& menu, QWidget* box)>;

/// The pop-up of a double-click on an input box (a QComboBox or a QLineEdit): it opens at the
/// mouse position (a QMenu child of box, objectName "PMenu_Clear", deleted once it closes); its
/// first entry "クリア" (objectName "P_Clear") empties the box's text and then calls afterClear.
/// extras, when given, adds the further entries.
void InstallClearMenu(QWidget* box, std::function<void()> afterClear, ClearMenuExtras extras = {});

/// Replaces the text of an input box: the edit text of a QComboBox, the text of a QLineEdit.
void SetBoxText(QWidget* box, const QString& text);

}  // namespace velmor::app
