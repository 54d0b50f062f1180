#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/RenameSettings.h"

// Every value of the settings store, in memory, one field per stored value, named for what it
// holds; SettingsStore.cpp maps each field to its stored key, which never changes. Texts are byte
// strings in the active scheme. The rule settings of the rename pane live in `rename`, stored
// under their own keys (Flag, RCategory, Figure, ...).

namespace velmor::app {

/// How the window was shown when it closed (State of [System]).
enum class WindowState : int { Normal = 0, Minimised = 1, Maximised = 2 };

/// Which files the list shows (Status of [View]): every file, or those matching the pattern.
enum class FileChoice : int { AllFiles = 0, Pattern = 5 };

struct AppSettings {
    // [System]
    int height = 580;
    int width = 630;
    int top = 0;   ///< default: centred, computed by the store from the screen
    int left = 0;  ///< likewise
    std::string startPath;
    std::string lastPath = "/";  ///< the root stands for the Windows-era "C:\"
    std::string listPath;
    WindowState windowState = WindowState::Normal;  ///< another stored value leaves the state alone
    int widthTree = 150;
    int widthRename = 175;
    bool visibleFavorite = true;
    bool visibleToolBar = true;
    bool visibleTree = true;
    bool visibleCommandPanel = true;  ///< VisibleCEx
    int backHistoryLimit = 10;        ///< MaxHDirList: back entries kept by a folder change
    int listFontSize = -12;           ///< font height in pixels, negative
    bool moveCaret = false;
    int caretSet = 0;
    int caretCount = 1;
    std::string caretWord;
    bool keepHistory = true;  ///< AdvRecovery: keep the day's rename history for undo
    std::string refreshMode = "全て更新";

    // [ListBox]
    /// 0 for the name and new-name columns: as wide as the names listed need.
    std::array<int, 6> widthColumn = {0, 0, 80, 60, 125, 125};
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
    bool subfolderWarningShown = false;  ///< AlartLower
    bool showTutorial = false;           ///< Tutorial: show the tutorial at start (set by a reset)
    bool autoSelect = false;
    bool saveStartValue = false;
    bool showFolder = true;
    bool autoAddExt = true;
    bool listRenameFromClipboard = true;  ///< LR_Clipboard
    int offsetTimeHour = 0;
    int offsetTimeMin = 0;
    int offsetTimeSec = 0;

    // [View]
    int searchPanelHeight = 120;  ///< View/Height
    std::string wildcard;
    FileChoice fileChoice = FileChoice::AllFiles;  ///< another stored value leaves the choice alone
    bool hideSystemEntries = true;  ///< HideAttr: leave hidden and system entries out
    bool searchSubfolders = false;  ///< DirLower: list the subfolders too
    bool preview = false;
    bool extraPreview = true;
    bool previewFileText = true;  ///< PreviewEFile
    bool usePlugin = true;
    bool useSusieFolder = true;         ///< UseDFolder
    bool useExtraPluginFolder = false;  ///< UseEFolder
    bool picStretch = true;
    std::string extraPluginFolder;  ///< SusieEFolder; default: the data folder
    int previewHeight = 78;

    // [HList]
    int wordHistoryLimit = 20;
    int wordHistoryDropDownRows = 8;
    std::vector<std::string> wordHistory;  ///< WValue: the shared word history
    int deleteWordHistoryLimit = 20;
    int deleteWordHistoryDropDownRows = 5;
    std::vector<std::string> deleteWordHistory;  ///< SValue
    int commandHistoryLimit = 15;
    int commandHistoryDropDownRows = 7;
    std::vector<std::string> commandHistory;  ///< CExValue

    // [Favorite]
    std::array<std::string, 6> favorites;  ///< DIR1 to DIR6
};

}  // namespace velmor::app
