// The status line: its texts, its colours, and that it paints them where and how it should.
#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <algorithm>
#include <ostream>

#include "app/QtText.h"
#include "app/mainwindow/StatusLine.h"

// Failures print the texts, not their UTF-16 code units.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}
QT_END_NAMESPACE

namespace velmor::app {
namespace {

TEST(StatusLine, CountsTextInTheWindowTextColour) {
    struct Case {
        const char* name;
        std::size_t rows;
        std::size_t selected;
        const char* text;
    };
    const Case cases[] = {
        {"some selected", 12, 3, "全 12 File : Selected 3 File"},
        {"empty list", 0, 0, "全 0 File : Selected 0 File"},
    };
    StatusLine line;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line.ShowStatus("[ Temporary Renaming Ready. ]", execute::StatusColour::LightRed);
        line.ShowCounts(c.rows, c.selected);
        EXPECT_EQ(line.Text(), FixedText(c.text));
        EXPECT_EQ(line.Colour(), line.palette().color(QPalette::WindowText));
    }
}

TEST(StatusLine, StatusTextsAndColours) {
    StatusLine line;
    line.ShowStatus("[ 3 / 5 Finished. ]", execute::StatusColour::LightRed);
    EXPECT_EQ(line.Text(), QStringLiteral("[ 3 / 5 Finished. ]"));
    EXPECT_EQ(line.Colour(), QColor(255, 51, 51));

    line.ShowStatus("写真.jpg", execute::StatusColour::WindowText);
    EXPECT_EQ(line.Text(), FixedText("写真.jpg"));
    EXPECT_EQ(line.Colour(), line.palette().color(QPalette::WindowText));

    // The preview adds its notice to the counts and keeps their colour.
    line.ShowCounts(4, 1);
    line.Append(QStringLiteral(" [640x480]"));
    EXPECT_EQ(line.Text(), FixedText("全 4 File : Selected 1 File [640x480]"));
    EXPECT_EQ(line.Colour(), line.palette().color(QPalette::WindowText));

    line.ShowText(QStringLiteral("BMP File Preview Failed ..."), StatusLine::NoticeBlue());
    EXPECT_EQ(line.Colour(), QColor(51, 51, 255));
}

// The text starts 5 pixels in from the top-left corner, in its colour, and a text longer than
// the bar is cut at the bar's right edge instead of being shortened or wrapped.
TEST(StatusLine, PaintsTheTextFromFivePixelsInAndCutsItAtTheEdge) {
    StatusLine line;
    line.resize(200, StatusLine::kHeight);
    line.ShowText(QString(QStringLiteral("■")).repeated(60), StatusLine::AlertRed());
    const QImage image = line.grab().toImage();
    ASSERT_EQ(image.height(), StatusLine::kHeight);
    int left = image.width();
    int top = image.height();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == StatusLine::AlertRed()) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, 0) << "no text painted";
    EXPECT_GE(left, 5);
    EXPECT_LE(left, 7);
    EXPECT_GE(top, 5);
    EXPECT_GE(right, image.width() - 4);
    if (const QString folder = qEnvironmentVariable("VELMOR_SCREENSHOT_DIR"); !folder.isEmpty()) {
        line.ShowCounts(12, 3);
        line.grab().save(folder + QStringLiteral("/statusline.png"));
    }
}

}  // namespace
}  // namespace velmor::app
