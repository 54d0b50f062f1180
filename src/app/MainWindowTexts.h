#pragma once

// The texts of the main window, in one place.

namespace velmor::app::texts {

inline constexpr char kTitle[] = "Velmor";
inline constexpr char kTitleFast[] = "Velmor!";

// Menus.
inline constexpr char kMenuFile[] = "ファイル(&F)";
inline constexpr char kBack[] = "戻る";
inline constexpr char kForward[] = "進む";
inline constexpr char kFixedListMake[] = "固定リスト新規作成";
inline constexpr char kFixedListEdit[] = "固定リスト編集";
inline constexpr char kFixedListReload[] = "固定リスト再読込";
inline constexpr char kTutorial[] = "チュートリアル (&T)";
inline constexpr char kClear[] = "設定初期化 (&C)";
inline constexpr char kClose[] = "終了 (&X)";
inline constexpr char kMenuView[] = "表示(&V)";
inline constexpr char kFolderTree[] = "フォルダツリー(&F)";
inline constexpr char kFavorite[] = "お気に入りボタン(&O)";
inline constexpr char kRenameWindow[] = "リネーム設定ウィンドウ (&R)";
inline constexpr char kToolButton[] = "ツールボタン (&T)";
inline constexpr char kCExCommand[] = "連続置換・正規表現 (&C)";
inline constexpr char kShowFolder[] = "フォルダの表示";
inline constexpr char kSize[] = "サイズをバイト表示";
inline constexpr char kTime[] = "時刻を秒まで表示";
inline constexpr char kFontSize[] = "リストのフォントサイズ";
inline constexpr char kFontNormal[] = "標準";
inline constexpr char kFontMedium[] = "中";
inline constexpr char kFontLarge[] = "大";
inline constexpr char kRefresh[] = "最新の情報に更新";
inline constexpr char kMenuRun[] = "実行(&R)";
inline constexpr char kRename[] = "名前の変更 (一般)";
inline constexpr char kVelmor[] = "一括変更 (Velmor)";
inline constexpr char kReturn[] = "直前の変更を戻す";
inline constexpr char kCopy[] = "クリップボードへ現在のリストをコピー";
inline constexpr char kCopyWithPath[] = "クリップボードへ現在のリストをコピー（Path）";
inline constexpr char kFullCopy[] = "クリップボードへフルパスリストをコピー";
inline constexpr char kHistoryCopy[] = "直前の変更記録をクリップボードへ";
inline constexpr char kDeleteFiles[] = "選択ファイルを削除 (Del)";
inline constexpr char kMenuSettings[] = "設定(&C)";
inline constexpr char kMenuHelp[] = "ヘルプ(&H)";
inline constexpr char kHelp[] = "ヘルプ (&H)";
inline constexpr char kSupportPage[] = "サポートページへ (&S)";
inline constexpr char kAbout[] = "バージョン情報 (&V)";

// Tool bar.
inline constexpr char kToolExecute[] = " 実行";
inline constexpr char kToolExecuteHint[] = "リネーム処理を実行";
inline constexpr char kToolReturn[] = " 戻す";
inline constexpr char kToolReturnHint[] = "直前の変更を戻す";
inline constexpr char kToolCopy[] = " コピー";
inline constexpr char kToolCopyHint[] = "クリップボードへリストをコピー";
inline constexpr char kListUpHint[] = "選択ファイルの順番を一つ上に移動(Ctrl+Up)";
inline constexpr char kListDownHint[] = "選択ファイルの順番を一つ下に移動(Ctrl+Down)";
inline constexpr char kRefreshHint[] = "表示の更新";
inline constexpr char kRefreshList[] = "リスト更新";
inline constexpr char kRefreshAll[] = "全て更新";
inline constexpr char kListUp[] = "上へ";
inline constexpr char kListDown[] = "下へ";

// List pop-up.
inline constexpr char kUpFolder[] = "一つ上のフォルダへ";
inline constexpr char kRelateOpen[] = "関連付けで開く";
inline constexpr char kSelectSort[] = "選択項目を先頭に移動";
inline constexpr char kSelectSortLast[] = "選択項目を最後尾に移動";
inline constexpr char kDeleteItems[] = "選択項目を削除 (&Del)";
inline constexpr char kCaretOnOff[] = "キャレット移動";
inline constexpr char kCaretCustom[] = "キャレットの設定";

// Renaming by hand.
inline constexpr char kRenameInPlaceFailed[] =
    "\n\nファイル名を変更することが出来ませんでした。\n"
    "ファイル属性がシステムファイルで無いかを確認して下さい。\n\n"
    "また、変更名に禁止文字が使用されている可能性があります。\n"
    "ex)Windowsでの禁止文字  \\ / : * ? \" < > |";
inline constexpr char kRenameFolderFailed[] =
    "\n\nフォルダ名の変更に失敗しました。\nフォルダ属性を確認して下さい。\n\n"
    "また、変更名に禁止文字が使用されている可能性があります。\n"
    "ex)Windowsでの禁止文字  \\ / : * ? \" < > |";
/// Followed by the system's reason.
inline constexpr char kRenameFolderFailedBecause[] = "\n\nフォルダ名の変更に失敗しました。\n";
inline constexpr char kOneByOneTaken[] = " > 同ファイル名が存在しました。\nスキップします。";
inline constexpr char kRefreshListF5[] = "最新の情報に更新 (F5)";
inline constexpr char kProperty[] = "プロパティ(&R)";

// Tree pop-up.
inline constexpr char kStartFolder[] = "初期展開フォルダに設定";
inline constexpr char kExpTree[] = "Explorer起動(Tree)";
inline constexpr char kExpFolder[] = "                (Folder)";
inline constexpr char kRenameFolder[] = "フォルダ名を変更";
inline constexpr char kDeleteFolder[] = "フォルダを削除";
inline constexpr char kRefreshFolder[] = "最新の情報に更新 (&F5)";
inline constexpr char kTreeExpansion[] = "全ての下層を展開";
inline constexpr char kTreeReduction[] = "全ての下層を格納";

// Hints of the back and forward buttons once the folder history is in use.
inline constexpr char kBackHint[] = "戻る : ";
inline constexpr char kForwardHint[] = "進む : ";
inline constexpr char kNoHistory[] = "履歴はありません";

// Favourites pop-up.
inline constexpr char kFavoriteRegister[] = "お気に入りに登録";
inline constexpr char kFavoriteClear[] = "クリア";

// Preview pop-up.
inline constexpr char kPreviewSettings[] = "設定";
inline constexpr char kAutoStretch[] = "画像の自動縮小";

// Preview failures in the status line.
inline constexpr char kJpegPreviewFailed[] = "JPEG File Preview Failed ...";
inline constexpr char kBmpPreviewFailed[] = "BMP File Preview Failed ...";
inline constexpr char kPluginPreviewFailed[] = "Plug-in File Preview Failed ...";

// Left pane and centre.
inline constexpr char kFavoriteHint[] = "お気に入りフォルダ";
// The names screen readers give the controls that show no caption of their own.
inline constexpr char kFolderTreeName[] = "フォルダツリー";
inline constexpr char kFileListName[] = "ファイルリスト";
inline constexpr char kPathBoxName[] = "フルパス";
inline constexpr char kFilterPanel[] = "表示設定 (フィルタ)";
inline constexpr char kFoldFilter[] = "▼";
inline constexpr char kUnfoldFilter[] = "▲";
inline constexpr char kAllFiles[] = "全てのファイル";
inline constexpr char kChoice[] = "指定";
inline constexpr char kFilterHint[] = "正規表現・ワイルドカードを指定出来ます。例) Velmor??01*txt";
inline constexpr char kFilterOnceHint[] = "一度だけフィルタリングする";
inline constexpr char kHideAttr[] = "システムファイルを非表示";
inline constexpr char kLowDir[] = "下位フォルダ検索";
inline constexpr char kLowDirOnceHint[] = "一度だけ下位検索する";
inline constexpr char kShowFolderHint[] = "リストにフォルダを表示";
inline constexpr char kPreview[] = "プレビュー表示";
inline constexpr char kPreviewHint[] = "jpegとbmpのプレビューを表示する";
inline constexpr char kFullPath[] = "フルパス >";
inline constexpr char kMove[] = "移動";
inline constexpr char kSelectAll[] = "全選択";
inline constexpr char kCommands[] = "連続置換・マクロ";
inline constexpr char kCommandsHelpHint[] = "一括処理のヒント";

// Messages.
inline constexpr char kLowDirWarning[] =
    "下位フォルダの検索を選択しました。\n\nファイル数、下位層の深さによって予測不可能なエラーが出る"
    "可能性があります。";
inline constexpr char kCannotOpen[] = "展開出来ないディレクトリ ";
inline constexpr char kTreeMaking[] = "[ TreeMaking. ]";
inline constexpr char kSettingsSetAside[] =
    "設定ファイルに読めない行があります。その行の設定は既定値になり、元のファイルは次の名前で"
    "残しました:\n\n";
// %1 the command's place in the text, %2 the command, %3 how many "/" it holds.
inline constexpr char kCommandDropped[] =
    "連続置換書式に誤りがあります。コマンド %1「%2」は / が %3 個のため実行されません"
    "（/ は 0 個か 3 個にして下さい）。";
// %1 the command's place in the text, %2 the command, %3 how many "/" it holds (four or more).
inline constexpr char kCommandOverfull[] =
    "連続置換書式に誤りがあります。コマンド %1「%2」は / が %3 個あるため、"
    "どのコマンドも実行されません（/ は 0 個か 3 個にして下さい）。";
// %1 the command's place in the text, %2 the command, %3 the regular-expression library's reason.
inline constexpr char kCommandRejected[] =
    "正規表現に誤りがあります。コマンド %1「%2」は実行されません（%3）。";
// Follows kCommandOverfull and kCommandRejected.
inline constexpr char kCommandHeld[] = "直すまで名前の変更は行いません。";
// A first press of Go in fast mode computes the new names and renames nothing.
inline constexpr char kNamesComputed[] =
    "変更後のファイル名を表示しました。確認してもう一度実行するとファイル名を変更します。";

// The change history, which every Velmor of the user shares.
inline constexpr char kHistoryBusy[] =
    "他の Velmor がファイルを変更中です。\n終了してからもう一度実行して下さい。";
inline constexpr char kHistoryLoadFailed[] = "変更履歴を読み込めませんでした。";
inline constexpr char kHistorySaveFailed[] = "変更履歴を保存出来ませんでした。";
inline constexpr char kHistoryFolderNotAbsolute[] = "VELMOR_HOME には絶対パスを指定して下さい。";
/// Stands for the reason when today's history file holds what Velmor never writes.
inline constexpr char kHistoryDamaged[] =
    "今日の変更履歴ファイルが壊れているか、Velmor 以外で書かれています。";
/// Follows the number of interrupted changes.
inline constexpr char kHistoryRecovered[] =
    " 件の中断された変更処理を変更履歴に記録しました。\n直前の変更を戻すで元に戻せます。";

}  // namespace velmor::app::texts
