/*
 * Shows one file at a time as a picture or as text, decoding off the window's thread. ShowPath
 * gives each request a number and hands it to a one-thread pool; the worker builds an Outcome and
 * posts it back, and Apply puts it on screen only if generation_ still holds that number.
 * ClearPicture and newer requests raise the number, which is what makes late results fall away.
 * The widgets and generation_ are touched on the window's thread alone, while the worker uses
 * copies and shared pointers captured at the start.
 */
#include "app/preview/PreviewArea.h"

#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cstdint>
#include <vector>

#include "app/MainWindowTexts.h"
#include "app/QtText.h"
#include "app/preview/QtPictureFormats.h"
#include "listing/ImagePlugins.h"

namespace velmor::app {

/// Draws the preview picture: fitted into its rectangle when stretched, else at its own size
/// at the top left (a picture decoded smaller for the budget is enlarged to it), the view
/// growing (never shrinking) to hold it.
class PictureView : public QWidget {
  public:
    void SetPicture(QImage image, QSize fullSize, bool stretch) {
        image_ = std::move(image);
        fullSize_ = fullSize;
        stretch_ = stretch;
        // A 300x200 view given a 400x100 picture becomes 400x200. When stretched, the scroll area
        // sets the size instead, so nothing is resized here.
        if (!stretch_ && !image_.isNull()) {
            resize(size().expandedTo(fullSize_));
        }
        setAccessibleDescription(
            image_.isNull()
                ? QString()
                : QStringLiteral("wh : %1x%2").arg(fullSize.width()).arg(fullSize.height()));
        update();
    }
    const QImage& Image() const { return image_; }
    QRect DrawnRect() const {
        if (image_.isNull()) {
            return {};
        }
        // Uses fullSize_ rather than the size of image_, which may hold fewer pixels: a 4000x2000
        // picture decoded at 1000x500 still fills 4000x2000, scaled up by drawImage.
        if (!stretch_) {
            return {QPoint(0, 0), fullSize_};
        }
        const listing::PictureSize drawn =
            listing::StretchedSize({fullSize_.width(), fullSize_.height()}, {width(), height()});
        return {0, 0, drawn.width, drawn.height};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (image_.isNull()) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(DrawnRect(), image_);
    }

  private:
    QImage image_;
    QSize fullSize_;
    bool stretch_ = true;
};

struct PreviewArea::Outcome {
    listing::PreviewResult result;
    QImage image;  // result's picture, made on the worker
};

PreviewArea::PreviewArea(QWidget* parent)
    : QWidget(parent),
      plugins_(std::make_shared<listing::ImagePlugins>()),
      qtFormats_(std::make_shared<QtPictureFormats>()) {
    setObjectName(QStringLiteral("Panel_Preview"));
    worker_.setMaxThreadCount(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget;
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("ScrollBox_Preview"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::StyledPanel);
    picture_ = new PictureView;
    picture_->setObjectName(QStringLiteral("Image_Preview"));
    picture_->setAccessibleName(FixedText(texts::kPreview));
    scroll_->setWidget(picture_);
    text_ = new QPlainTextEdit;
    text_->setObjectName(QStringLiteral("Memo_Preview"));
    text_->setAccessibleName(FixedText(texts::kPreview));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    stack_->addWidget(scroll_);
    stack_->addWidget(text_);
    layout->addWidget(stack_);
    setMinimumHeight(20);
}

PreviewArea::~PreviewArea() {
    // The running job uses this object to post its result, so it has to end before the members go.
    // Waiting jobs are removed first, which leaves waitForDone at most one decode to wait for.
    ++generation_;
    worker_.clear();
    worker_.waitForDone();
}

void PreviewArea::LoadPlugins(const std::vector<std::string>& folders) {
    auto plugins = std::make_shared<listing::ImagePlugins>();
    plugins->LoadPlugins(folders);
    // A decode under way keeps the plug-ins it started with until it ends.
    plugins_ = std::move(plugins);
}

std::vector<std::string> PreviewArea::PluginNames() const {
    std::vector<std::string> names;
    for (const listing::Spi& spi : plugins_->Plugins()) {
        names.push_back(spi.fileName);
    }
    return names;
}

void PreviewArea::ClearPicture() {
    // Clearing the pool only removes jobs not yet started; the raised number takes care of one
    // already running or a result already queued.
    ++generation_;
    worker_.clear();
    picture_->SetPicture({}, {}, true);
}

void PreviewArea::ShowPath(const std::string& path, listing::PreviewOptions options) {
    const int generation = ++generation_;
    worker_.clear();
    // Read here because a worker must not touch widgets.
    const QSize area = scroll_->viewport()->size();
    options.area = {area.width(), area.height()};
    auto plugins = plugins_;
    auto qtFormats = qtFormats_;
    worker_.start([this, generation, path, options, plugins, qtFormats] {
        auto outcome = std::make_shared<Outcome>();
        outcome->result = listing::PreviewPath(path, options, {plugins.get(), qtFormats.get()});
        listing::Picture& p = outcome->result.picture;
        if (!p.pixels.empty()) {
            // The image takes the pixels over rather than holding a copy beside them.
            auto* pixels = new std::vector<std::uint32_t>(std::move(p.pixels));
            // QImage only wraps the buffer, so the vector sits on the heap and is deleted by the
            // cleanup function when the last QImage sharing it goes. Rows are packed: 100 pixels
            // make a stride of 400 bytes.
            outcome->image = QImage(
                reinterpret_cast<uchar*>(pixels->data()), p.width, p.height, p.width * 4,
                QImage::Format_ARGB32_Premultiplied,
                [](void* held) { delete static_cast<std::vector<std::uint32_t>*>(held); }, pixels);
        }
        // Queued to this object's thread, so the number is compared there, at the moment of
        // showing: if request 5 ends after request 6 was made, 5 != 6 and its outcome is dropped.
        QMetaObject::invokeMethod(
            this,
            [this, generation, outcome, stretch = options.picStretch] {
                if (generation == generation_) {
                    Apply(*outcome, stretch);
                }
            },
            Qt::QueuedConnection);
    });
}

void PreviewArea::Apply(const Outcome& outcome, bool stretch) {
    using Show = listing::PreviewResult::Show;
    const listing::PreviewResult& result = outcome.result;
    switch (result.show) {
        // The page and its contents stay as they were; Settled still follows.
        case Show::Nothing:
            break;
        case Show::Picture:
            // Must come before SetPicture: while the scroll area is resizable it sizes the view
            // itself and would undo the resize to the picture's full size.
            scroll_->setWidgetResizable(stretch);
            stack_->setCurrentWidget(scroll_);
            picture_->SetPicture(outcome.image,
                                 {result.picture.fullWidth, result.picture.fullHeight}, stretch);
            emit PictureDrawn(result.picture.fullWidth, result.picture.fullHeight);
            break;
        case Show::Text: {
            QStringList lines;
            for (const std::string& line : result.lines) {
                lines.append(ToQString(line));
            }
            stack_->setCurrentWidget(text_);
            text_->setPlainText(lines.join(QLatin1Char('\n')));
            break;
        }
        case Show::Failed:
            stack_->setCurrentWidget(scroll_);
            emit PictureFailed(result.failedFormat);
            break;
    }
    // Replaced requests never get here, so there can be fewer Settled signals than ShowPath calls.
    emit Settled();
}

void PreviewArea::SetMenu(QMenu* menu) {
    for (QWidget* view : {static_cast<QWidget*>(picture_), static_cast<QWidget*>(text_)}) {
        // The custom policy keeps the text box's own standard menu from opening. The menu is held
        // as a plain pointer, so it must live as long as the views can ask for it.
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [view, menu](const QPoint& at) { menu->popup(view->mapToGlobal(at)); });
    }
}

const QImage& PreviewArea::Picture() const {
    return picture_->Image();
}

QRect PreviewArea::PictureRect() const {
    return picture_->DrawnRect();
}

bool PreviewArea::TextShown() const {
    return stack_->currentWidget() == text_;
}

QString PreviewArea::Text() const {
    return text_->toPlainText();
}

}  // namespace velmor::app
