/*
 * Paints an etched dividing line into a label's pixmap. MakeSeparator supplies an empty label of
 * fixed height, and DrawSeparator fills it once the width is known. The picture does not stretch,
 * so a new width needs another call.
 */
#include "app/Separator.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSizePolicy>
#include <algorithm>

namespace velmor::app {
namespace {

constexpr int kSeparatorHeight = 3;

// The band: a shadow row over a lighter one, which with the white line below reads as an etched
// groove.
void DrawBand(QPainter& painter, const QPalette& palette, int y, int width) {
    painter.fillRect(0, y, width, 1, palette.color(QPalette::Dark));
    painter.fillRect(0, y + 1, width, 1, palette.color(QPalette::Mid));
}

}  // namespace

void DrawSeparator(QLabel* image, int width) {
    width = std::max(width, 0);
    // An equal, non-zero minimum and maximum is what setFixedHeight leaves behind; a fresh label
    // has minimum 0 and fails the test.
    const bool heightFixed =
        image->minimumHeight() > 0 && image->minimumHeight() == image->maximumHeight();
    const int height = heightFixed ? image->minimumHeight() : kSeparatorHeight;
    image->setFixedHeight(height);
    image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    image->clear();
    if (width == 0) {
        image->resize(0, height);
        return;
    }
    QPixmap picture(width, height);
    picture.fill(image->palette().color(QPalette::Button));
    {
        // The inner scope ends the painter before the pixmap is handed to the label.
        QPainter painter(&picture);
        // Height 3 gives y = 0; height 9 gives y = 3, with the band on rows 3 and 4 and white on
        // row 5.
        const int y = std::max(height - kSeparatorHeight, 0) / 2;
        DrawBand(painter, image->palette(), y, width);
        painter.fillRect(0, y + 2, width, 1, Qt::white);
    }
    image->setPixmap(picture);
    image->resize(width, height);
}

QLabel* MakeSeparator(const char* objectName) {
    auto* image = new QLabel;
    image->setObjectName(QString::fromLatin1(objectName));
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setFixedHeight(kSeparatorHeight);
    image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return image;
}

}  // namespace velmor::app
