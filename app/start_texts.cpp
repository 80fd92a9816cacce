/*
 * Builds each caption and message as a StartText: a fixed caption, with text that some functions
 * join to the product name, a folder or a refusal reason. Nothing is shown here; the caller shows
 * or logs it. Captions point at string literals, so a StartText can outlive the call.
 */
#include "app/start_texts.h"

#include "app/path_text.h"
#include "copy/drive_space.h"
#include "framework/ui_text.h"

StartText ReinstallQuestion(const std::string &appNameW) {
  return {"確認", "このコンピューターには既に「" + appNameW + "」のインストール情報が含まれています。\n"
                  "インストールを続行しますか？"};
}

StartText InstalledProgramMissingQuestion(const std::string &appNameW) {
  return {"確認", "このコンピューターには「" + appNameW +
                      "」のインストール情報が含まれていますが、既にファイルが存在していないか移動されました。\n"
                      "インストールを続行しますか？"};
}

StartText NoInstallationToExtend() {
  return {"追加インストールエラー",
          "追加インストールを行おうとしましたが、追加先アプリケーションのインストールを確認できませんでした。OKボタン"
          "を押すと終了します。"};
}

StartText AdditiveRequirementsMissing() {
  return {"追加インストール警告",
          "追加インストールに必要なファイルがコンピュータに見つかりませんでした。\n先にインストールされているゲーム"
          "のバージョンと、ダウンロードしたファイルのバージョンを確認してください。"};
}

StartText StartQuestion() { return {"確認", "インストールを開始します。よろしいですか？"}; }

StartText ForceQuestion() {
  return {"強行の確認",
          "選択されたドライブは、インストールに必要な容量が足りない可能性があります。\nインストールを強行しますか？"};
}

StartText FolderTooLong(const std::string &folder) {
  return {"フォルダ名が長すぎます", "インストール先フォルダ\"" + PathInText(folder) +
                                        "\"\nが長すぎるため、インストールできません。インストール先を変更してください。"};
}

// The two named reasons get their own texts. Any other value, DRIVE_PATH_OK included, falls
// through to the default drive-name text.
StartText DrivePathRefused(int reason) {
  switch (reason) {
    case DRIVE_PATH_FORBIDDEN_CHAR:
      return {"不適切なフォルダ名",
              "インストール先フォルダに不適切な文字を含んでいます。以下の文字はフォルダ名には使用できません\n"
              "\t/ : * ? \" < > |"};
    case DRIVE_PATH_NO_ROOT:
      return {"不適切なフォルダ名", "インストール先フォルダにドライブが指定されていません。"};
    default:
      return {"不適切なドライブ名", "インストール先のドライブが不適切なドライブ名です。"};
  }
}
