// Stand-ins for what main and the platform layer call of later subsystems,
// each the least that lets the program start and run its frame loop. Every
// one is replaced, and removed from here, by the subsystem that owns it:
//   eApplication, create()            application framework / game flow
//   engineRegistration()              engine package registration
//   createTheFont(bool)               fonts
//   mpGamePlayerCount()               multiplayer game (theMPGame)
//   mpegPlaybackPause(), mpegPlaybackResume()   movie playback
#pragma once
#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/ngl.h"
#include "foundation/ePoint.h"
#include "sdk/types.h"

// What the application frame asks of the sound system; sound/ installs it
// (each entry is skipped while unset).
//   initialize    while the application is constructed: the audio libraries start
//   shutdown      while it is destroyed: the sample cache empties
//   parseOption   each option in turn; true when the sound system claims it ("-nosound")
//   preTick       at the start of every frame: every playing voice is marked
//   postTick      at its end: marked voices follow their emitters' listeners
struct eApplicationSoundLink {
  void (*initialize)();
  void (*shutdown)();
  bool (*parseOption)(const char* option);
  void (*preTick)();
  void (*postTick)();
};
extern constinit eApplicationSoundLink theApplicationSoundLink;

// The one application object, as main drives it.
class eApplication {
 public:
  eApplication();
  virtual ~eApplication();
  virtual void parseOptions(int argc, char** argv);
  virtual void init() {}
  virtual void preTick();
  virtual void tick(float dt);      // reads the input manager
  virtual void postTick();          // the sound's post-tick, then gleFlip
  virtual void postFrame() {}
  // The current scene's background colour, 0 to 1 each.
  virtual ePoint3 getBackgroundColor() const { return {0.0f, 0.0f, 0.0f}; }

  static eApplication* _Current;
};

// Runs the remaining package registrations and builds the application.
eApplication* create();
void engineRegistration();
void createTheFont(bool fromDisc);


int mpGamePlayerCount();
void mpegPlaybackPause(unsigned pauseBit);
void mpegPlaybackResume(unsigned pauseBit);
