/*
 * Follows Enter from press to release through down_, which a press with Ctrl or Shift sets and the
 * real release clears.
 */
#include "app/renamepane/ExecuteKey.h"

#include <QKeyEvent>

namespace velmor::app {

ExecuteKey::Outcome ExecuteKey::Handle(const QEvent& event) {
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) {
        return Outcome::NotMine;
    }
    const auto& key = static_cast<const QKeyEvent&>(event);
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) {
        return Outcome::NotMine;
    }
    if (event.type() == QEvent::KeyPress) {
        // Comes before the modifier test, since repeats may arrive after Ctrl was let go.
        if (down_) {
            return Outcome::Swallow;  // auto-repeat of the held key
        }
        if ((key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0) {
            down_ = true;
            return Outcome::Swallow;
        }
        return Outcome::NotMine;
    }
    if (!down_) {
        return Outcome::NotMine;
    }
    // Auto-repeat can send releases too; only the final one counts.
    if (key.isAutoRepeat()) {
        return Outcome::Swallow;
    }
    down_ = false;
    return Outcome::Execute;
}

}  // namespace velmor::app
