// The HUD module's end of the message bus. It only traces what it receives.

#include <cstring>

#include "console/console.h"
#include "game/cms.h"

void hudOnCmsMessage(const char* message) {
  if (std::strcmp(message, "ai_touched_player") == 0)
    Con::errorf("HUD: Recv from CMS");
  else if (std::strcmp(message, "HUD") == 0 || std::strcmp(message, "AIAlert") == 0)
    Con::errorf("CMS: HUD Manager");
}

void registerHudCmsReceiver() { CMS::registerReceiver(CMS::HUD_Module, hudOnCmsMessage); }

void unregisterHudCmsReceiver() { CMS::unregisterReceiver(CMS::HUD_Module); }

namespace {
// On the bus from static initialisation to exit; at exit the bus itself goes after the HUD's slot.
struct HudCmsStartup {
  HudCmsStartup() { registerHudCmsReceiver(); }
  ~HudCmsStartup() {
    unregisterHudCmsReceiver();
    CMS::reset();
  }
};
HudCmsStartup gHudCmsStartup;
}  // namespace
