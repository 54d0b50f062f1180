#pragma once

class QWidget;

namespace velmor::app {

/// Names each control below root that assistive tools would find without a name (no caption,
/// no label as buddy, no name of its own): its hint, or else the title of the group box it
/// sits in, or for the text box of a combo box the combo box's name. A later change of those
/// does not follow; other controls stay as they are.
void NameUnnamedControls(QWidget& root);

}  // namespace velmor::app
