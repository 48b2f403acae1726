#pragma once
// The setup program's dialog resources.
#include "platform/dialog_host.h"
#include "setup/setup_program.h"

// Dialog id (132 to 136) as created: hidden, with its controls and their first texts.
plat::DialogWindow MakeSetupDialog(u32 id);
// The picture its picture control shows, null for the install settings.
const char* DialogPictureName(u32 id);
