// The settings-saving notice: shown for 60 drawn frames after the options
// menu is accepted, with the menu hidden meanwhile; and the statistics hook of
// the level load.
#pragma once

class eDrawContext;
class eScene;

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
