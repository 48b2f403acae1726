// The program's start: the checks before the window exists, and the application's life.
#include <optional>

#include "adv/save/game_files.h"
#include "application/game_app.h"
#include "platform/dialog.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "resources/game_resources.h"

namespace {

constexpr u32 kPathBuffer = 260;

// A value read into a buffer of 260 bytes: its text up to the first NUL; nothing when the value
// is missing or does not fit.
std::optional<std::string> ReadString(HKEY key, const char* name) {
  char buffer[kPathBuffer] = {};
  u32 size = kPathBuffer;
  if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<u8*>(buffer), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::string(buffer, strnlen(buffer, size));
}

}  // namespace

bool CGameApp::ReadInstallPaths() {
  HKEY key = nullptr;
  bool ok = RegOpenKeyExA(HKEY_CURRENT_USER, kInstallKey, 0, KEY_READ, &key) == ERROR_SUCCESS;
  if (ok) {
    struct Value {
      const char* name;
      std::string* into;
    };
    const Value values[] = {{"INSTALL_PATH", &m_strInstallFolder}, {"PICT_ARC", &m_strPictPath},
                            {"SCRIPT_ARC", &m_strScriptPath},      {"BGM_ARC", &m_strBgmPath},
                            {"VOICE_ARC", &m_strVoicePath},        {"SE_ARC", &m_strSePath}};
    for (const Value& v : values) {
      std::optional<std::string> text = ReadString(key, v.name);
      if (!text) {
        ok = false;
        break;
      }
      *v.into = *text;
      if (v.into == &m_strPictPath) m_strPict2Path = m_strInstallFolder + kPict2ArcFile;
    }
    u32 size = sizeof(m_dwInstallType);
    ok = ok && RegQueryValueExA(key, "INSTALL_TYPE", nullptr, nullptr,
                                reinterpret_cast<u8*>(&m_dwInstallType), &size) == ERROR_SUCCESS;
    std::optional<std::string> media = ok ? ReadString(key, "MEDIA_TYPE") : std::nullopt;
    ok = ok && media;
    if (media) m_strMediaType = *media;
    RegCloseKey(key);
  }
  if (!ok) {
    MessageBox(nullptr, "『トヴァレク』がインストールされていません。", "『トヴァレク』",
               MB_ICONSTOP);
  }
  return ok;
}

bool CommandLineUsesDib(const std::string& commandLine) {
  return commandLine.find("/USEDIB") != std::string::npos ||
         commandLine.find("-USEDIB") != std::string::npos;
}

// The status says whether the game started: 1 after a refusal or a failed start, so that a
// launcher or a script can tell.
int WinMain(HINSTANCE module, HINSTANCE previous, const char* commandLine, int showCommand) {
  auto app = std::make_unique<CGameApp>();
  if (!app->CheckSingleInstance() || !app->ReadInstallPaths()) return 1;
  CZELApp::InitApp(module, previous, commandLine, showCommand, IDI_GAME, IDS_TITLE, IDS_CLASS_NAME);
  const u32 useDib = CommandLineUsesDib(CZELApp::GetCommandLine()) ? 1 : 0;
  if (app->Init(800, 600, plat::DDSCAPS_SYSTEMMEMORY, useDib) != CZELApp::kInitDone) return 1;
  if (app->GetDraw()->GetBackSurface()->GetPixelFormat() == 0) {
    ChangeDisplaySettingsA(nullptr, 0);
  }
  return app->HasStarted() ? 0 : 1;
}
