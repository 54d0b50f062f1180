#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/RenameSettings.h"

// Every value of the settings store, in memory, one field per stored value and named like it
// (lower camel case). Texts are byte strings in the active scheme. The rule settings of the
// rename pane live in `rename`, stored under their own names (Flag, RCategory, Figure, ...).

namespace velmor::app {

struct AppSettings {
    // [System]
    int height = 580;
    int width = 630;
    int top = 0;   ///< default: centred, computed by the store from the screen
    int left = 0;  ///< likewise
    std::string startPath;
    std::string lastPath = "/";  ///< the root stands for the Windows-era "C:\"
    std::string listPath;
    int state = 0;  ///< 0 normal, 1 minimised, 2 maximised
    int widthTree = 150;
    int widthRename = 175;
    bool visibleFavorite = true;
    bool visibleToolBar = true;
    bool visibleTree = true;
    bool visibleCEx = true;
    int maxHDirList = 10;
    int listFontSize = -12;  ///< font height in pixels, negative
    bool moveCaret = false;
    int caretSet = 0;
    int caretCount = 1;
    std::string caretWord;
    bool advRecovery = true;
    std::string refreshMode = "全て更新";

    // [ListBox]
    std::array<int, 6> widthColumn = {140, 140, 80, 60, 125, 125};
    bool fileSizeByte = false;
    bool timeSecond = false;
    bool doubleClickEdit = true;
    bool doubleClickFolder = true;
    bool showFileIcon = true;

    // [Velmor]
    RenameSettings rename;
    int searchDrives = 3;
    int modes = 1;
    int flexModeLimit = 200;
    int folderPreview = 0;
    bool alartLower = false;
    bool autoSelect = false;
    bool saveStartValue = false;
    bool showFolder = true;
    bool autoAddExt = true;
    bool lrClipboard = true;  ///< LR_Clipboard
    int offsetTimeHour = 0;
    int offsetTimeMin = 0;
    int offsetTimeSec = 0;

    // [View]
    int searchPanelHeight = 120;  ///< View/Height
    std::string wildcard;
    int status = 0;  ///< 0 all files, 5 pattern; other values leave the choice alone
    bool hideAttr = true;
    bool dirLower = false;
    bool preview = false;
    bool extraPreview = true;
    bool previewEFile = true;
    bool usePlugin = true;
    bool useDFolder = true;
    bool useEFolder = false;
    bool picStretch = true;
    std::string susieEFolder;  ///< default: the data folder
    int previewHeight = 78;

    // [HList]
    int wMaxListCount = 20;
    int wMaxDropCount = 8;
    std::vector<std::string> wValue;  ///< the shared word history
    int sMaxListCount = 20;
    int sMaxDropCount = 5;
    std::vector<std::string> sValue;
    int cexMaxListCount = 15;
    int cexMaxDropCount = 7;
    std::vector<std::string> cexValue;

    // [Favorite]
    std::array<std::string, 6> dir;  ///< DIR1 to DIR6
};

}  // namespace velmor::app
