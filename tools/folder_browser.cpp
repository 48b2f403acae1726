// folder_browser: the setup program's folder browser on the display, for the window checks. It
// opens at START and prints the folder chosen; a cancel prints nothing and exits 1.
#include <cstdio>
#include <memory>

#include "platform/backend/sdl/sdl_dialog_host.h"
#include "platform/file.h"
#include "platform/sjis.h"
#include "tools/lib/cli.h"

namespace {

const tools::Cli kCli("folder_browser",
                      "usage: folder_browser START\n"
                      "Shows the setup program's folder browser opened at START and prints the\n"
                      "folder chosen; exits 1 when it is cancelled or no display opens.\n");

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  if (tools::Cli::HelpAsked(argc, argv)) return kCli.Help();
  if (argc != 2) return kCli.UsageError("one start folder");
  std::string why;
  std::unique_ptr<plat::SdlDialogHost> host = plat::SdlDialogHost::Open(why);
  if (!host) return kCli.Fail("the display", "cannot be opened: " + why);
  const std::optional<std::string> chosen =
      host->BrowseForFolder("インストール先のフォルダを選択してください", argv[1]);
  if (!chosen) return kCli.Fail(argv[1], "the browser was cancelled");
  std::printf("%s\n", sjis::EscapeControls(*chosen).c_str());
  return kCli.Finish();
}
