// The settings-saving notice: shown for 60 drawn frames after the options
// menu is accepted, with the menu hidden meanwhile; and the statistics hook of
// the level load.
#pragma once

class eDrawContext;
class eScene;

// seam: the menu root (theMenu, ui/menu) and the menu framework's rounded box
// are not on main yet; the shell's installer points these at them once they are.
struct eConfigSaveHooks {
  void (*setMenuOpacity)(float opacity) = [](float) {};
  void (*drawRoundedRect)(float x, float y, float w, float h, float r, float g, float b, float opacity) =
      [](float, float, float, float, float, float, float, float) {};
};
const eConfigSaveHooks& configSaveHooks();
void setConfigSaveHooks(const eConfigSaveHooks& hooks);

// The notice's layout in the virtual 2D frame, for a second line this wide.
struct eConfigSaveBox {
  float x, y, w, h;
  float line1X, line1Y, line2X, line2Y;
};
eConfigSaveBox configSaveBox(float line2Width);

void configSave();
bool configSaveUpdate(eDrawContext* dc);
bool isConfigSaveMode();
bool isHOFSaveMode();
void makeStatistics(eScene* scene);
