#pragma once

#include "app/foldertree/FolderTree.h"

// Shares connected through GVfs with the gio program, without holding up the window.

namespace velmor::app {

class SearchProgressDialog;

/// Connects a share with "gio mount" (which fails harmlessly when it is mounted already), then
/// asks "gio info" for the local folder GVfs shows it in; each gets 30 seconds. Events keep
/// running meanwhile: progress shows the share and, until the connection ends, is the only window
/// that takes input, so nothing can change the tree under it; its cancel button kills gio and
/// gives a cancelled connection. The password stays out of the command line: gio asks for it on
/// its input, which is closed, so the mount fails instead.
FolderTree::ShareConnector GioShareConnector(SearchProgressDialog& progress);

}  // namespace velmor::app
