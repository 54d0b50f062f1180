#pragma once

class QLabel;

namespace velmor::app {

/// The bold folder label at the top of the duplicate and undo dialogs ("Label_Path"): plain
/// text, wrapped, selectable so a long path can be copied.
QLabel* NewPathLabel();

}  // namespace velmor::app
