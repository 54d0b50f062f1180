/*
 * Keeps one line of text with its colour and paints both itself in place of QStatusBar's own
 * drawing. The Show methods replace the text and colour, Append extends the text in its current
 * colour, and paintEvent draws whatever is stored. ProcessEvents lets long work keep the window
 * responsive.
 */
#include "app/mainwindow/StatusLine.h"

#include <QCoreApplication>
#include <QPainter>

#include "app/QtText.h"

namespace velmor::app {

namespace {

constexpr const char* kCountsAll = "全 ";
constexpr const char* kCountsSelected = " File : Selected ";
constexpr const char* kCountsEnd = " File";
constexpr int kTextOffset = 5;
// Character height in pixels: the text starts 5 pixels down a 20-pixel bar, so a larger font
// would lose its descenders.
constexpr int kFontPixels = 12;

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusBar"));
    setFixedHeight(kHeight);
    QFont lineFont = font();
    lineFont.setPixelSize(kFontPixels);
    setFont(lineFont);
    colour_ = WindowTextColour();
}

// The colour is looked up when a text is set and then stored, so a later palette change shows only
// with the next text.
QColor StatusLine::WindowTextColour() const {
    return palette().color(QPalette::WindowText);
}

void StatusLine::ShowCounts(std::size_t rows, std::size_t selected) {
    // For 12 rows with 3 selected this reads "全 12 File : Selected 3 File".
    text_ = FixedText(kCountsAll) + QString::number(rows) + FixedText(kCountsSelected) +
            QString::number(selected) + FixedText(kCountsEnd);
    colour_ = WindowTextColour();
    // Paints at once, whereas update() waits for the event loop.
    repaint();
}

void StatusLine::ShowStatus(std::string_view text, execute::StatusColour colour) {
    ShowText(ToQString(text),
             colour == execute::StatusColour::LightRed ? AlertRed() : WindowTextColour());
}

void StatusLine::ShowText(const QString& text, const QColor& colour) {
    text_ = text;
    colour_ = colour;
    update();
}

void StatusLine::Append(const QString& text) {
    text_ += text;
    update();
}

void StatusLine::ProcessEvents() {
    // The first call finds the timer invalid and goes straight through; later ones return until
    // kEventInterval has passed.
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < kEventInterval) {
        return;
    }
    // Other handlers may run inside this call, so callers must expect state to change across it.
    QCoreApplication::processEvents();
    sinceEvents_.start();
}

void StatusLine::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect panel = rect();
    painter.fillRect(panel, palette().color(QPalette::Window));
    painter.setClipRect(panel);
    painter.setPen(colour_);
    // drawText takes the baseline, so the ascent is added to the top offset.
    painter.setFont(font());
    // The text's top-left corner at (5, 5), cut by the panel alone.
    painter.drawText(QPoint(kTextOffset, kTextOffset + painter.fontMetrics().ascent()), text_);
}

}  // namespace velmor::app
