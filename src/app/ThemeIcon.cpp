/*
 * Chooses between the desktop's icon theme and the widget style for a picture. A standard picture
 * is looked up in a table of theme names, and the name found goes to the other overload with the
 * style's own picture as its fallback. A picture the table lacks gets the style's picture without
 * the theme being asked.
 */
#include "app/ThemeIcon.h"

#include <QApplication>
#include <QString>
#include <utility>

namespace velmor::app {

namespace {

// The freedesktop icon names of the pictures the window shows.
constexpr std::pair<QStyle::StandardPixmap, const char*> kThemeNames[] = {
    {QStyle::SP_ArrowBack, "go-previous"},
    {QStyle::SP_ArrowForward, "go-next"},
    {QStyle::SP_ArrowLeft, "edit-undo"},
    {QStyle::SP_ArrowRight, "go-jump"},
    {QStyle::SP_ArrowUp, "go-up"},
    {QStyle::SP_ArrowDown, "go-down"},
    {QStyle::SP_BrowserReload, "view-refresh"},
    {QStyle::SP_DialogApplyButton, "system-run"},
    {QStyle::SP_FileDialogDetailedView, "edit-copy"},
    {QStyle::SP_DirIcon, "folder"},
    {QStyle::SP_DirClosedIcon, "folder"},
    {QStyle::SP_DirOpenIcon, "folder-open"},
    {QStyle::SP_DirHomeIcon, "user-home"},
    {QStyle::SP_DesktopIcon, "user-desktop"},
    {QStyle::SP_ComputerIcon, "computer"},
    {QStyle::SP_DriveHDIcon, "drive-harddisk"},
    {QStyle::SP_DriveFDIcon, "drive-removable-media"},
    {QStyle::SP_DriveCDIcon, "media-optical"},
    {QStyle::SP_DriveNetIcon, "folder-remote"},
};

}  // namespace

QIcon ThemeIcon(const QString& name, const QIcon& fallback) {
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : fallback;
}

QIcon ThemeIcon(QStyle::StandardPixmap picture) {
    // Fetched before the search because both outcomes need it: as the fallback for a listed
    // picture and as the result for an unlisted one.
    const QIcon own = QApplication::style()->standardIcon(picture);
    for (const auto& [known, name] : kThemeNames) {
        if (known == picture) {
            return ThemeIcon(QString::fromLatin1(name), own);
        }
    }
    return own;
}

}  // namespace velmor::app
