/*
 * Reports a part that is not built yet: one line in the log and on stderr the first time, and for
 * the gallery a message box on every request.
 */
#include "application/not_built_yet.h"

#include <cstdio>
#include <string>

#include "engine/error_log.h"
#include "engine/task.h"
#include "engine/zel_app.h"
#include "platform/dialog.h"

void NotBuiltYetPart::Say() {
  if (m_bSaid) return;
  m_bSaid = true;
  const std::string line = std::string(m_szWhat) + " not built yet";
  g_ErrorLog.Write(line);
  std::fprintf(stderr, "%s\n", line.c_str());
}

bool NotBuiltYetScreens::OpenGallery() {
  Say();
  // Without an application object the box has no owner window.
  MessageBox(g_pApp ? g_pApp->GetWindow().GetHandle() : nullptr,
             "ギャラリーはまだ用意されていません。", "『トヴァレク』", MB_OK | MB_ICONINFORMATION);
  return false;
}
