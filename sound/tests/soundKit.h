// Shared fixture of the sound tests: a fresh host with a test disc in a
// temporary folder, the sound device started on it, samples and songs written
// there by the project's own writers, and a listener (observer and hero
// transforms) that the shapes hear through.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/eObserver.h"
#include "foundation/eFS.h"
#include "foundation/eMiscINI.h"
#include "sdk/ax/mix.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"
#include "sound/eDspWriter.h"
#include "sound/eMusicDriver.h"
#include "sound/eMusicManager.h"
#include "sound/eSample.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"
#include "sound/eVirtualSound.h"
#include "sound/getPlayerAndObserver.h"

namespace soundKit {

// Places a node: its local and world transforms (no update needed).
inline void placeAt(eTransform* node, const ePoint3& p, const eQuat& q = eQuat(0, 0, 0, 1)) {
  static const eSRP identity(eCtorIDENTITY);
  node->setLocalSRP(eSRP{q, p, 1.0f});
  node->eTransform::update(nullptr, 0.0f, 0.0f, &identity, false);
}

// The music manager, the driver's volumes and the globals it sets, back at
// their start values.
inline void resetMusicManager() {
  eMusicManager& m = theMusicManager;
  m.songsLoaded = false;
  m.currentSong = m.previousSong = -1;
  m.overallVolume = m.masterEffectsVolume = m.masterMusicVolume = 1.0f;
  m.targetVolume = 1.0f;
  m.rampTime = 30.0f;
  m.songVolume = 0.0f;
  m.checkpoint = {};
  m.fadeVolume = 1.0f;
  for (bool& r : m.restartable) r = false;
  m.fadeTimer = 0.0f;
  m.musicMuted = false;
  useNoMusic = false;
  mVol = 1.0f;
  theMusicDriver.masterVolume = 0.0f;
  theMusicDriver.volume = 1.0f;
}

}  // namespace soundKit

struct SoundTest : ::testing::Test {
  TempDir tmp;
  eObserver* observer = nullptr;  // the listener's camera, at the origin
  eSoundListenerLink kept;        // the link before the test
  eTransform* hero = nullptr;     // the listener's position when set

  void SetUp() override {
    host::reset();
    host::settings().discDir = (tmp.path / "disc").string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
    eSoundDevice::initialize(nullptr);
    soundKit::resetMusicManager();
    eVirtualSound::setSoundSystemPaused(false);
    observer = new eObserver;
    observer->mkRef();
    soundKit::placeAt(observer, {0, 0, 0});
    hero = nullptr;
    kept = soundListenerLink();
    setSoundListenerLink({.observer = [] { return current->observer; }, .hero = [] { return current->hero; }});
    current = this;
  }

  void TearDown() override {
    theMusicDriver.release();
    eSoundDevice::removeSmpls();
    EXPECT_TRUE(eVirtualSound::playedSounds.isEmpty()) << "a sound outlived its test";
    eVirtualSound::playedSounds.empty();
    eSoundDevice::isNoSound = true;
    forceMonoOutput = false;
    soundKit::resetMusicManager();
    theMiscINI.free();
    setSoundListenerLink(kept);
    observer->unRef();
    if (hero) hero->unRef();
    current = nullptr;
    host::reset();
  }

  // The listener hears at a hero placed at p (the observer still pans).
  void heroAt(const ePoint3& p) {
    if (!hero) {
      hero = new eTransform;
      hero->mkRef();
    }
    soundKit::placeAt(hero, p);
  }

  // Writes a file under the disc's media path.
  void write(const std::string& name, const std::vector<u8>& bytes) {
    writeHostFile((tmp.path / "disc/media" / name).string(), bytes);
    host::dvd::refresh();
  }
  void write(const std::string& name, const std::string& text) { write(name, std::vector<u8>(text.begin(), text.end())); }

  // A sample file as the cache reads it: "sound/" + name with "dsp" after
  // its first dot ('\' as folder separator allowed).
  void writeSample(std::string name, const std::vector<int>& pcm, bool looped = false, u32 rate = 32000,
                   const std::vector<s16>& envelope = {}) {
    for (char& c : name)
      if (c == '\\') c = '/';
    write("sound/" + std::string(*addExt(name.c_str(), "dsp")), dspFile(pcm, rate, looped, envelope));
  }
  // Every sample the surface translation table names, each a short tone.
  void writeFootsteps() {
    for (const eTranslationTableItem* item : eSoundDevice::transTbl.items)
      for (const eString& name : item->names)
        if (!name.isEmpty()) writeSample(*name, tone(200.0, 0.002, 0.5, 32000));
  }
  // A short tone, loaded through the cache.
  eSample* sample(const char* name, bool looped = false, u32 rate = 32000) {
    writeSample(name, tone(440.0, 0.05, 0.5, rate), looped, rate);
    return createSmpl(name, false, false);
  }

  static inline SoundTest* current = nullptr;
};
