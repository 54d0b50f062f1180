#pragma once

class QString;
class QToolButton;

namespace velmor::app {

/// A flat tool button (raised under the pointer) named name, showing caption, with the fixed
/// text hint as its tool tip when given.
QToolButton* FlatButton(const char* name, const QString& caption, const char* hint = nullptr);

}  // namespace velmor::app
