// The five dialogs as the program's resources: their sizes, controls and texts.
#include "setup/setup_dialogs.h"

namespace {

using plat::ControlKind;
using plat::DialogControl;

// Id 0 marks a fixed label; the labels given an id here are those whose text SetControlText
// replaces while setup runs.
DialogControl Text(const char* text, u32 id = 0) { return {id, ControlKind::kText, text}; }
DialogControl Button(u32 id, const char* text) { return {id, ControlKind::kButton, text}; }
DialogControl Check(u32 id, const char* text) { return {id, ControlKind::kCheckBox, text}; }
// Only the area is set here. The pixels come from the dialog's own picture field, which
// PointPicturesAtDialogPicture fills for every dialog after a load.
DialogControl Picture(u32 id, i32 w, i32 h) {
  DialogControl c{id, ControlKind::kPicture, ""};
  c.width = w;
  c.height = h;
  return c;
}
DialogControl Progress(u32 id) { return {id, ControlKind::kProgress, ""}; }

plat::DialogWindow Dialog(u32 id, i32 height, std::vector<DialogControl> controls) {
  plat::DialogWindow d;
  d.id = id;
  d.width = 279;
  d.height = height;
  d.controls = std::move(controls);
  return d;
}

}  // namespace

// RunSetup calls this once for each id and then sets the caption from the first install record, so
// no title is given here.
plat::DialogWindow MakeSetupDialog(u32 id) {
  switch (id) {
    case IDD_INSTALL_QUERY: {
      plat::DialogWindow d =
          Dialog(id, 145,
                 {Picture(IDC_PICTURE_132, 200, 200), Text("ゲームを遊ぶにはパソコンに"),
                  Text("ゲームをインストールする必要があります。"),
                  Button(IDC_INSTALL, "インストール"), Button(IDC_NO_INSTALL, "インストールしない"),
                  Button(IDC_COMPACT, "コンパクトインストール")});
      // The button stays in the list though hidden: Find's result is used unchecked, so dropping
      // the control would break this line.
      d.Find(IDC_COMPACT)->visible = false;
      return d;
    }
    case IDD_MENU:
      return Dialog(id, 145,
                    {Picture(IDC_PICTURE_133, 200, 200), Button(IDC_PLAY, "　ゲームをプレイする"),
                     Button(IDC_UNINSTALL, "　ゲームを削除する（アンインストール）"),
                     Button(IDC_QUIT, "　終了")});
    case IDD_INSTALL_SETTINGS:
      // ShowDiskSpace overwrites the two size texts before this dialog is shown: a requirement of
      // 1229 MB becomes 1 and 205, shown as "1．205".
      return Dialog(id, 145,
                    {Text("インストールの設定"), Text("インストール先"), Text("", IDC_INSTALL_PATH),
                     Button(IDC_CHANGE, "変更"),
                     Text("このゲームをインストールするにはハードディスクに最低、 "),
                     Text("１．２ギガバイトの空き容量が必要です。", IDC_REQUIRED),
                     Text("ハードディスク空き容量：", IDC_SPACE),
                     Check(IDC_DESKTOP, "デスクトップにショートカットを作成する"),
                     Check(IDC_START_MENU, "スタートメニューにショートカットを作成する"),
                     Button(IDC_START, "インストール開始"), Button(IDC_BACK, "戻る")});
    case IDD_PROGRESS:
      // The empty texts are filled during the copy, the two paths by CopyStep for each file and
      // the percentage by ShowPercentage.
      return Dialog(
          id, 287,
          {Picture(IDC_PICTURE_135, 450, 300), Text("インストールの設定"),
           Text("インストール元　："), Text("", IDC_SOURCE_FILE), Text("インストール先　："),
           Text("", IDC_DEST_FILE), Text("インストール率 ： "), Text("", IDC_PERCENT),
           Progress(IDC_PROGRESS_BAR), Button(IDC_CANCEL_INSTALL, "インストールの取消")});
    case IDD_UNINSTALL:
      // UninstallDlgProc keeps the first box in step with the other four: it sets them all, and is
      // ticked itself only while all four are.
      return Dialog(id, 145,
                    {Picture(IDC_PICTURE_136, 200, 200), Check(IDC_ALL_DATA, "全データ削除"),
                     Check(IDC_GAME_DATA, "ゲームデータの削除"),
                     Check(IDC_SYSTEM_DATA, "システムデータの削除"),
                     Check(IDC_READ_FLAGS, "既読情報データの削除"),
                     Check(IDC_SAVE_DATA, "セーブデータの削除"),
                     Button(IDC_REMOVE, "アンインストール"), Button(IDC_BACK, "戻る")});
  }
  return {};
}

const char* DialogPictureName(u32 id) {
  switch (id) {
    case IDD_INSTALL_QUERY:
    case IDD_MENU:
    case IDD_UNINSTALL:
      return "inst1.bmp";
    case IDD_PROGRESS:
      return "inst2.bmp";
  }
  // With null, ShowSetupDialog skips the load and the picture loaded before stays in place.
  return nullptr;
}
