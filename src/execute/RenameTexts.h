#pragma once

#include <cerrno>
#include <string_view>

// The texts of the rename run, its duplicate dialog and the undo, as the user sees them. One
// place for all, so that the window and velmor-cli show the same words. They are written in
// UTF-8; wherever one is joined to names, it goes through engine::FromUtf8 into the names'
// scheme first.

namespace velmor::execute::texts {

inline constexpr std::string_view kReplacementFormatHelp =
    "連続置換書式に誤りがあります。書式は以下のようにして下さい。\n\n・ A>B\n・ A>B|1>2>3\n\n"
    "\\ / : * ? < は指定する事が出来ません。";

/// Follows the name of the entry that could not be renamed.
inline constexpr std::string_view kRenameFailed =
    "\n\nファイル名を変更することが出来ませんでした。\n"
    "ファイル属性がシステムファイルで無いかを確認して下さい。\n\n"
    "また、変更名に禁止文字が使用されている可能性があります。\n"
    "ex)Windowsでの禁止文字  \\ / : * ? \" < > |";

/// Follows the name of the entry whose rename the system refused for a cause of its own (a full
/// disk, a quota, an I/O error), and comes before the system's reason.
inline constexpr std::string_view kRenameFailedBecause =
    "\n\nファイル名を変更することが出来ませんでした。\n";

/// Whether a rename that failed with error failed for a cause in the system (a full disk, a
/// quota, an I/O error, a read-only file system), which only the system's reason tells, rather
/// than in the entry or its new name (taken, locked, refused, gone), which kRenameFailed speaks of.
constexpr bool IsSystemCause(int error) {
    return error == ENOSPC || error == EDQUOT || error == EIO || error == EROFS;
}

/// Follows the name of a file that was not renamed because its file system offers no way to
/// rename without the risk of replacing a file made meanwhile (neither a rename that refuses to
/// replace nor hard links).
inline constexpr std::string_view kNoSafeRename =
    "\n\nファイル名を変更しませんでした。\n"
    "このファイルシステムでは、既存ファイルを上書きせずに名前を変更することが出来ません。";

/// Follows the name of the entry whose second rename failed.
inline constexpr std::string_view kTemporaryRenameFailed =
    "\n\nテンポラリリネームが失敗しました。\nファイル名を変更することが出来ません。\n\n"
    "選択ファイル中に変更前・変更後ファイル名で重複している部分があります。";

inline constexpr std::string_view kIndividualNotReady = "個別リネーム now constraction!!";
inline constexpr std::string_view kPrefixNotReady = "先頭に _ 追加 now constraction!!";

/// The change history could not be written before a change: nothing is changed.
inline constexpr std::string_view kJournalFailed =
    "変更履歴を書き込めませんでした。\nファイル名の変更は行いません。";

/// The change history could not be written in the middle of a change; followed by the number of
/// entries left under temporary names and kLeftUnderTemporaryNames.
inline constexpr std::string_view kJournalBroke = "変更履歴を書き込めませんでした。\n";

/// Follows the number of entries that a change could not bring back to a name the user knows.
inline constexpr std::string_view kLeftUnderTemporaryNames =
    " 個のファイルが一時的な名前 (.wn) のまま残っています。\n"
    "変更履歴に記録してあるので、「戻す」で元の名前に戻せます。";

/// Follows the new name that no file can have (one with "/", a NUL byte, "." or "..", or
/// longer than a name can be); the entry keeps its name.
inline constexpr std::string_view kNewNameRefused =
    " には変更できません。\n"
    "名前に / や NUL 文字は使えず、「.」「..」や 255 バイトを超える名前も付けられません。";

// Status line.
inline constexpr std::string_view kFinished = " Finished.";
inline constexpr std::string_view kTemporaryReady = "[ Temporary Renaming Ready. ]";
inline constexpr std::string_view kTemporaryError = "[ Temporary Renaming Error! ]";

// The duplicate dialog (TErrForm).
inline constexpr std::string_view kCollisionCaption = "重複検知";
inline constexpr std::string_view kCollisionIntro =
    "において、既存ファイルと 変更ファイルの名前が重複しています。";
inline constexpr std::string_view kCollisionChoose = "処理内容を選択して下さい。";
inline constexpr std::string_view kInsideGroup = " 選択ファイル内の重複 ";
inline constexpr std::string_view kInsideNote = "こちらの変更は保留されます。";
inline constexpr std::string_view kOutsideGroup = " 選択外/フィルタされたファイルの重複 ";
inline constexpr std::string_view kFilesSuffix = " Files";
inline constexpr std::string_view kColumnFolder = "パス";
inline constexpr std::string_view kColumnName = "変更前名称";
inline constexpr std::string_view kColumnNewName = "変更後名称";
inline constexpr std::string_view kOptionTexts[4] = {"個別処理", "現在名の先頭に _ を付加",
                                                     "重複ファイルのみ選択状態", "処理しない"};
inline constexpr std::string_view kOk = "実行";
inline constexpr std::string_view kCancel = "中断";

// Undo.
inline constexpr std::string_view kNothingToUndo =
    "変更を行っていないか、変更処理に失敗しています。\n変更処理を正常に行ってください。";
/// Follows the path of the new name that could not be restored.
inline constexpr std::string_view kRestoreFailed =
    " の復元に失敗しました。\n変更後にファイル名を変更・削除した可能性があります。";
/// The newest record of the history file could not be read; followed by where it begins in the
/// file and kRecordPlace.
inline constexpr std::string_view kRecordUnreadable =
    "変更履歴を読み込めませんでした。\nファイル名の変更は行いません。\n\n履歴ファイルの先頭から ";
inline constexpr std::string_view kRecordPlace = " バイト目の記録";
/// Follows the folder of a record that names no folder or no name Velmor could have recorded.
inline constexpr std::string_view kRecordSetAside =
    " の変更記録は壊れているため、復元しません。\n"
    "(フォルダが絶対パスでないか、ファイル名に使えない名前が含まれています。)\n"
    "ファイル名の変更は行わず、この記録を変更履歴から外しました。";
/// Follows "restored/lines".
inline constexpr std::string_view kRestored = " 個の復元に成功しました。";
inline constexpr std::string_view kUndoCountPrefix = "計： ";
inline constexpr std::string_view kUndoArrow = " \t← ";
inline constexpr std::string_view kUndoCaption = "処理の復元";
inline constexpr std::string_view kUndoQuestion = "において、直前に行った変更処理を復元しますか？";
inline constexpr std::string_view kUndoWarning =
    "変更後フォルダ内のファイルへ何らかのアクションを起こしている場合、失敗する可能性があります。";

}  // namespace velmor::execute::texts
