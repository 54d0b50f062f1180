#pragma once

#include <QIcon>
#include <QStyle>

class QString;

namespace velmor::app {

/// The desktop icon theme's icon called name, or fallback where the theme has none.
QIcon ThemeIcon(const QString& name, const QIcon& fallback);

/// The theme's icon for what the style's picture shows (go-previous for the back arrow, folder
/// for a folder, ...), or the style's own picture where the theme has none or the picture has no
/// theme name.
QIcon ThemeIcon(QStyle::StandardPixmap picture);

}  // namespace velmor::app
