/*
 * Paints four filled strips along the viewport's edges while the view has the focus, and nothing
 * otherwise.
 */
#include "app/FocusFrame.h"

#include <QAbstractScrollArea>
#include <QPainter>

namespace velmor::app {

void DrawFocusFrame(QAbstractScrollArea& view) {
    if (!view.hasFocus()) {
        return;
    }
    constexpr int kWidth = 2;
    QPainter painter(view.viewport());
    const QRect area = view.viewport()->rect();
    const QColor colour = view.palette().color(QPalette::Highlight);
    painter.fillRect(QRect(area.left(), area.top(), area.width(), kWidth), colour);
    // QRect::bottom() is the last row inside: with a height of 100 it is 99, so the strip covers
    // rows 98 and 99.
    painter.fillRect(QRect(area.left(), area.bottom() - kWidth + 1, area.width(), kWidth), colour);
    painter.fillRect(QRect(area.left(), area.top(), kWidth, area.height()), colour);
    painter.fillRect(QRect(area.right() - kWidth + 1, area.top(), kWidth, area.height()), colour);
}

}  // namespace velmor::app
