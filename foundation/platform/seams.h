// Stand-ins for what main and the platform layer call of later subsystems,
// each the least that lets the program start and run its frame loop. Every
// one is replaced, and removed from here, by the subsystem that owns it:
//   eApplication, create()            application framework / game flow
//   engineRegistration()              engine package registration
//   createTheFont(bool)               fonts
//   mpGamePlayerCount()               multiplayer game (theMPGame)
//   musicMute(), musicTurnOn()        music manager (theMusicManager)
//   mpegPlaybackPause(), mpegPlaybackResume()   movie playback
#pragma once
#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/ngl.h"
#include "foundation/ePoint.h"
#include "sdk/types.h"

// The one application object, as main drives it.
class eApplication {
 public:
  virtual ~eApplication() = default;
  virtual void parseOptions(int argc, char** argv);
  virtual void init() {}
  virtual void preTick() {}
  virtual void tick(float dt);      // reads the input manager
  virtual void postTick();          // ends the frame with gleFlip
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
int musicMute();
void musicTurnOn(int mask);
void mpegPlaybackPause(unsigned pauseBit);
void mpegPlaybackResume(unsigned pauseBit);
