#pragma once

class QAbstractScrollArea;

namespace velmor::app {

/// Draws, over the viewport of view, a frame in the highlight colour while view has the
/// keyboard focus: the style's own mark (a dotted line round one row) is hard to find, and a
/// user moving with Tab must see where the keys go. Called at the end of the view's paintEvent;
/// the view repaints its viewport when it gains or loses the focus.
void DrawFocusFrame(QAbstractScrollArea& view);

}  // namespace velmor::app
