#pragma once

#include <QUrl>

namespace velmor::app {

/// Asks the desktop's file manager over D-Bus (org.freedesktop.FileManager1) to run method
/// ("ShowFolders", "ShowItems", "ShowItemProperties") on url, waiting at most a few seconds;
/// true when it answered. false at once when Velmor was built without D-Bus or no file manager
/// is on the session bus, so that the caller can fall back to its own way.
bool CallFileManager(const char* method, const QUrl& url);

}  // namespace velmor::app
