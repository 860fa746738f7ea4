#include "foundation/platform/seams.h"

#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "sdk/gx/gx.h"

eApplication* eApplication::_Current = nullptr;

// The options stay for the application classes to claim.
void eApplication::parseOptions(int, char**) {}
void eApplication::tick(float) { eInputManager::update(); }
void eApplication::postTick() { gleFlip(); }

eApplication* create() { return eApplication::_Current = new eApplication; }
void engineRegistration() {}
void createTheFont(bool) {}

int mpGamePlayerCount() { return 1; }
int musicMute() { return 0; }
void musicTurnOn(int) {}
void mpegPlaybackPause(unsigned) {}
void mpegPlaybackResume(unsigned) {}
