#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace velmor::app {

/// The tutorial: nine short pages for a first-time user, shown beside the main window without
/// taking the keyboard from it. Back and Next turn the pages; the box stops it showing at
/// start.
class TutorialWindow : public QWidget {
    Q_OBJECT
  public:
    explicit TutorialWindow(QWidget* parent = nullptr);

    static constexpr int kPageCount = 9;

    /// Shows the first page (index 0).
    void ShowFromStart();
    void ShowPage(int index);
    int Page() const { return page_; }
    /// Whether the user asked not to see the tutorial at start again.
    bool Stopped() const;
    void SetStopped(bool stopped);

  private:
    int page_ = 0;
    QLabel* heading_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QCheckBox* stop_ = nullptr;
};

}  // namespace velmor::app
