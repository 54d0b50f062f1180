#pragma once

#include <QImage>
#include <QThreadPool>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "listing/Preview.h"

class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;

namespace velmor::listing {
class ImagePlugins;
}

namespace velmor::app {

class PictureView;
class QtPictureFormats;

/// The preview area below the filter: a picture view (Image_Preview, in a scroll box) and a
/// text view (Memo_Preview), one shown at a time. Files are read and decoded on a worker
/// thread; a newer request drops the result of an older one, so the window never waits for a
/// picture.
class PreviewArea : public QWidget {
    Q_OBJECT
  public:
    explicit PreviewArea(QWidget* parent = nullptr);
    /// Waits for a decode under way, which reads nothing that can block.
    ~PreviewArea() override;

    /// LoadPlugins: the image plug-ins are unloaded and loaded again from folders, in order.
    void LoadPlugins(const std::vector<std::string>& folders);
    /// The plug-ins loaded now, in load order.
    std::vector<std::string> PluginNames() const;

    /// The picture is cleared and the result of any earlier request dropped.
    void ClearPicture();
    /// Shows what path gives with options once it is read; options.area is set here.
    void ShowPath(const std::string& path, listing::PreviewOptions options);

    /// The pop-up both views open on a right click.
    void SetMenu(QMenu* menu);
    /// The picture as drawn now (null when cleared).
    const QImage& Picture() const;
    /// The rectangle the picture is drawn into, in the picture view.
    QRect PictureRect() const;
    bool TextShown() const;
    QString Text() const;

  signals:
    /// A picture of its own size width × height is drawn.
    void PictureDrawn(int width, int height);
    /// The picture could not be decoded.
    void PictureFailed(listing::PreviewResult::Format format);
    /// A request's result has been shown (whatever it was).
    void Settled();

  private:
    struct Outcome;
    void Apply(const Outcome& outcome, bool stretch);

    QStackedWidget* stack_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    PictureView* picture_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    std::shared_ptr<const listing::ImagePlugins> plugins_;
    std::shared_ptr<const QtPictureFormats> qtFormats_;
    QThreadPool worker_;
    int generation_ = 0;
};

}  // namespace velmor::app
