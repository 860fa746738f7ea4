#include "foundation/platform/seams.h"

#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "sdk/gx/gx.h"

eApplication* eApplication::_Current = nullptr;
constinit eApplicationSoundLink theApplicationSoundLink{};

eApplication::eApplication() {
  if (theApplicationSoundLink.initialize) theApplicationSoundLink.initialize();
}

eApplication::~eApplication() {
  if (theApplicationSoundLink.shutdown) theApplicationSoundLink.shutdown();
}

// Apart from the sound system's, the options stay for the application classes to claim.
void eApplication::parseOptions(int argc, char** argv) {
  for (int i = 0; i < argc; ++i)
    if (theApplicationSoundLink.parseOption) theApplicationSoundLink.parseOption(argv[i]);
}

void eApplication::preTick() {
  if (theApplicationSoundLink.preTick) theApplicationSoundLink.preTick();
}

void eApplication::tick(float) { eInputManager::update(); }

void eApplication::postTick() {
  if (theApplicationSoundLink.postTick) theApplicationSoundLink.postTick();
  gleFlip();
}

eApplication* create() { return eApplication::_Current = new eApplication; }
void engineRegistration() {}
void createTheFont(bool) {}

int mpGamePlayerCount() { return 1; }
void mpegPlaybackPause(unsigned) {}
void mpegPlaybackResume(unsigned) {}
