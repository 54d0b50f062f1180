#pragma once

class QLabel;

// The thin bands that divide groups of controls in the rename pane and the settings dialog.

namespace velmor::app {

/// Draws the separator picture into image at width pixels: the button-face colour, a 2-pixel
/// band across the middle (the top for a 3-pixel image) and a white line below it. The image keeps
/// its height when one was fixed, otherwise it becomes 3 pixels high. Its horizontal size policy
/// becomes Ignored, so that the picture never widens the layout around it.
void DrawSeparator(QLabel* image, int width);

/// A label ready for DrawSeparator: 3 pixels high, named objectName.
QLabel* MakeSeparator(const char* objectName);

}  // namespace velmor::app
