/*
 * Holds every fixed text the program shows the user, and declares the one function that shows
 * them, so each message box gets the same title and button.
 */
#pragma once
// The program's message boxes: OK only, no icon, title "menupad".

#include <QString>

class QWidget;

namespace menupad {

// Used as the title of every box that showMessage opens.
inline const QString kProgramTitle = QStringLiteral("menupad");
inline const QString kAlreadyRunningMessage = QStringLiteral("すでに実行されています。タスクトレイを確認して下さい。");
inline const QString kMissingWorkbookMessage =
    QStringLiteral("対象のExcelファイルが無いか、名前が変更された可能性があります。");
inline const QString kApplicationNotFoundMessage =
    QStringLiteral("表計算ソフト（LibreOffice Calc）が見つからないか、応答がありませんでした。\n"
                   "LibreOffice Calc がインストールされているか確認して下さい。");
inline const QString kUnreadableWorkbookMessage = QStringLiteral(
    "対象のExcelファイルを開けませんでした。ファイルが壊れているか、Excelのファイルではない可能性があります。");
inline const QString kOfficeEndedMessage = QStringLiteral("表計算ソフト（LibreOffice Calc）が途中で終了しました。\n"
                                                          "もう一度ボタンを押して下さい。");
inline const QString kOfficeNotAnsweringMessage =
    QStringLiteral("表計算ソフト（LibreOffice Calc）から応答がありませんでした。\n"
                   "LibreOffice Calc を終了してから、もう一度ボタンを押して下さい。");
inline const QString kSettingsNotSavedMessage =
    QStringLiteral("設定を保存できませんでした。次回は前の設定で起動します。");

// Returns only after the user presses OK; with a null parent, the box belongs to no window.
void showMessage(QWidget* parent, const QString& text);

}  // namespace menupad
