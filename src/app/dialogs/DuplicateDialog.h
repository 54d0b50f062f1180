#pragma once

#include <QDialog>
#include <optional>

#include "execute/RenameUi.h"

class QButtonGroup;
class QLabel;
class QTreeWidget;

namespace velmor::app {

/// The duplicate dialog (TErrForm, "重複検知"): the held-back overlaps on the left, the
/// collisions with other files on the right with the choice of what to do about them. Created
/// once and kept hidden; the option group is never reset, so it keeps the option last chosen
/// for as long as the window lives, starting on the first.
class DuplicateDialog : public QDialog, public execute::CollisionDialog {
    Q_OBJECT
  public:
    explicit DuplicateDialog(QWidget* parent = nullptr);

    /// Fills the dialog from report and shows it modally: the option chosen with "実行", or
    /// nullopt for "中断" (also Esc and closing the window).
    std::optional<execute::CollisionOption> Choose(const execute::CollisionReport& report) override;

    /// The option the group shows now.
    execute::CollisionOption Option() const;

  private:
    /// Shows the folder, both lists of colliding names and their counts.
    void Fill(const execute::CollisionReport& report);

    QLabel* pathLabel_;
    QTreeWidget* insideList_;
    QTreeWidget* outsideList_;
    QLabel* insideCount_;
    QLabel* outsideCount_;
    QButtonGroup* options_;
};

}  // namespace velmor::app
