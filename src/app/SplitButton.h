#pragma once

class QMenu;
class QToolButton;

// A tool button that both acts and opens a menu (the refresh button, the back and forward
// buttons). Qt offers assistive technology only the menu of such a button; this one offers
// "Press" as well.

namespace velmor::app {

/// Gives button menu beside its own action, and assistive technology both actions.
void SetSplitMenu(QToolButton* button, QMenu* menu);

}  // namespace velmor::app
