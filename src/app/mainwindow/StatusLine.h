#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QStatusBar>
#include <QString>
#include <cstddef>
#include <string_view>

#include "execute/RenameUi.h"

namespace velmor::app {

/// The main window's status bar (StatusBar): one line of text in one colour, drawn by the bar
/// itself across its whole width, 5 pixels in from its top-left corner and cut at its edges.
/// The text stays until the next writer replaces it.
class StatusLine : public QStatusBar, public execute::StatusSink {
    Q_OBJECT
  public:
    explicit StatusLine(QWidget* parent = nullptr);

    /// "全 " + rows + " File : Selected " + selected + " File" in the window-text colour,
    /// painted before this returns.
    void ShowCounts(std::size_t rows, std::size_t selected);
    /// text is in the active multibyte scheme; painted when the event loop next runs.
    void ShowStatus(std::string_view text, execute::StatusColour colour) override;
    /// Painted when the event loop next runs.
    void ShowText(const QString& text, const QColor& colour);
    /// Adds text to the end of the current one, in the current colour.
    void Append(const QString& text);

    QString Text() const { return text_; }
    QColor Colour() const { return colour_; }

    /// Lets pending events through (the bar repaints, buttons can be pressed), at most once per
    /// kEventInterval so that a fast loop is not slowed down by it.
    void ProcessEvents() override;

    static QColor AlertRed() { return {255, 51, 51}; }
    static QColor NoticeBlue() { return {51, 51, 255}; }
    QColor WindowTextColour() const;

    static constexpr int kHeight = 20;
    static constexpr qint64 kEventInterval = 15;  // milliseconds

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    QColor colour_;
    QElapsedTimer sinceEvents_;
};

}  // namespace velmor::app
