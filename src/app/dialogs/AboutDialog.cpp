/*
 * Builds and runs the About window: a painted banner with the version over it, a notice, and
 * buttons styled as links. The constructor makes the widgets in the order they appear and gives
 * the link texts first values, which the setters may replace later. Clicks on the links that open
 * something go through one replaceable handler, by default the desktop's. The fixed list link
 * looks for its file first and shows a message if there is none.
 */
#include "app/dialogs/AboutDialog.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/QtText.h"
#include "app/dialogs/UserDialogs.h"
#include "engine/RegexLibrary.h"
#include "execute/FixedList.h"
#include "platform/DataFiles.h"
#include "platform/FileSystem.h"

namespace velmor::app {
namespace {

constexpr char kTitle[] = "Version";
constexpr char kVersionPrefix[] = "Ver ";
constexpr char kNotice[] = "Velmor の開発者が作ったフリーソフトウェアです。";
constexpr char kFixedListMissing[] = "StaticList 未登録";
constexpr char kFixedListLoaded[] = "StaticList 正常読込み";
constexpr char kNoFixedList[] =
    "固定リストを作成するには、メインメニューの「固定リストの新規作成」を選択して下さい。";
constexpr char kOk[] = "OK";
constexpr int kBannerWidth = 285;
constexpr int kBannerHeight = 55;

// The banner: the program's name on a band of its colours.
QPixmap Banner(const QFont& base) {
    // A new pixmap holds undefined pixels; the fill over the whole rectangle must come before the
    // text.
    QPixmap banner(kBannerWidth, kBannerHeight);
    QPainter painter(&banner);
    QLinearGradient band(0, 0, kBannerWidth, kBannerHeight);
    band.setColorAt(0, QColor(0x1f, 0x3a, 0x68));
    band.setColorAt(1, QColor(0x2a, 0x8c, 0x8c));
    painter.fillRect(banner.rect(), band);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::white);
    // Both text sizes are in pixels, not points, because the banner's own size is fixed in pixels
    // and would not grow with a larger desktop font.
    QFont name = base;
    name.setPixelSize(26);
    name.setBold(true);
    painter.setFont(name);
    painter.drawText(QRect(12, 4, kBannerWidth, 34), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Velmor"));
    QFont line = base;
    line.setPixelSize(11);
    painter.setFont(line);
    painter.drawText(QRect(14, 36, kBannerWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     FixedText("ファイル名の一括変更"));
    return banner;
}

}  // namespace

// Only a reference to dialogs is kept, so it must outlive this window.
AboutDialog::AboutDialog(UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent),
      dialogs_(dialogs),
      open_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("TVerForm"));
    setWindowTitle(FixedText(kTitle));
    setModal(true);

    // Installed before any link is made, because AddLink appends to the dialog's layout.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);

    auto* banner = new QLabel;
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setPixmap(Banner(font()));
    banner->setFixedSize(kBannerWidth, kBannerHeight);
    banner->setAccessibleName(QStringLiteral("Velmor"));
    // The version is a child of the banner and lies in no layout, so it is drawn over the picture
    // and needs its place set by hand. Its area of 277 by 51 pixels, with the text at the bottom
    // right, leaves 8 pixels free on the right and 4 below.
    version_ = new QLabel(banner);
    version_->setObjectName(QStringLiteral("Label3"));
    version_->setStyleSheet(QStringLiteral("color: white;"));
    version_->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    version_->setGeometry(0, 0, kBannerWidth - 8, kBannerHeight - 4);
    layout->addWidget(banner, 0, Qt::AlignHCenter);

    auto* notice = new QLabel(FixedText(kNotice));
    notice->setObjectName(QStringLiteral("Label4"));
    layout->addWidget(notice);

    QPushButton* support = AddLink("Label5");
    support->setText(SupportPage().toString());
    connect(support, &QPushButton::clicked, this, &AboutDialog::OpenSupportPage);

    regexLink_ = AddLink("Label_BRegexp");
    // The handler is read at the time of the click, so one set after construction is used too.
    connect(regexLink_, &QPushButton::clicked, this,
            [this] { open_(QUrl(QStringLiteral(VELMOR_REGEX_URL))); });
    fixedListLink_ = AddLink("Label_SList");
    connect(fixedListLink_, &QPushButton::clicked, this, [this] { OpenFixedList(); });
    SetRegexVersion(engine::RegexLibrary().VersionText());
    // The list counts as not loaded until SetFixedListLoaded says otherwise.
    SetFixedListLoaded(false);

    auto* ok = new QPushButton(FixedText(kOk));
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    version_->setText(VersionCaption());
    // At least the classic width, and as tall as the texts need in the font the desktop gives.
    setMinimumWidth(298);
    // The window follows the size its contents ask for and the user cannot resize it, so a longer
    // text set in a link later widens it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QUrl AboutDialog::SupportPage() {
    return QUrl(QStringLiteral(VELMOR_SUPPORT_URL));
}

QString AboutDialog::VersionCaption() {
    return FixedText(kVersionPrefix) + QStringLiteral(VELMOR_VERSION);
}

// Appends a link at the current end of the layout, so the order of calls is the order on screen.
// Adding it to the layout also makes the dialog its parent, which then deletes it.
QPushButton* AboutDialog::AddLink(const char* name) {
    auto* link = new QPushButton;
    link->setObjectName(QString::fromLatin1(name));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(
        QStringLiteral("QPushButton { color: #0645ad; text-decoration: underline;"
                       " border: none; padding: 1px; text-align: left; }"));
    layout()->addWidget(link);
    return link;
}

void AboutDialog::SetRegexVersion(const std::string& versionLine) {
    regexLink_->setText(ToQString(versionLine));
}

void AboutDialog::SetFixedListLoaded(bool loaded) {
    fixedListLink_->setText(FixedText(loaded ? kFixedListLoaded : kFixedListMissing));
}

void AboutDialog::ShowModal() {
    version_->setText(VersionCaption());
    exec();
}

// The file is looked for at each click, whatever the link's text says, so a list made while the
// program runs can be opened at once.
void AboutDialog::OpenFixedList() {
    const std::string file = execute::FixedListPath(platform::UserDataFolder());
    if (!platform::EntryExists(file)) {
        dialogs_.Show(FixedText(kNoFixedList), MessageIcon::Information);
        return;
    }
    open_(FileUrl(file));
}

}  // namespace velmor::app
