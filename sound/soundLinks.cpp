// The sound's links into the engine and the file system.
#include "sound/soundLinks.h"

#include "engine/scene/content/eProxy.h"
#include "foundation/eFSRaw.h"
#include "sound/eMusicManager.h"
#include "sound/eSndEmiter.h"

// What the engine and the file system reach of the sound: the proxy upload
// pass loads the samples of the emitters it meets; the disc-error poll and
// the Home-button menu silence the music.
void installSoundLinks() {
  setProxySoundLink({
      .emitterType = &eSndEmiter::_TypeInfo,
      .uploadSamples = [](eNode* emitter) { static_cast<eSndEmiter*>(emitter)->soundTracks.uploadSamples(); },
  });
  eFSRaw::setMusicLink({
      .mute = [] { return theMusicManager.mute(); },
      .turnOn = [](int mask) { theMusicManager.turnOn(mask); },
  });
}

