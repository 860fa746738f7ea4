// One frame of main's loop, and the loop itself.
//
// The loop drives the application through eLoopClient: the platform layer
// knows no application class, so start-up hands the loop an adapter over the
// object it built.
//
//   struct Counting : eLoopClient { int ticks = 0; void tick(float) override { ++ticks; } };
//   Counting c;
//   mainLoop(c, 3);   // three frames, then _DoLoop is false
#pragma once
#include "foundation/ePoint.h"

class eLoopClient {
 public:
  // The current scene's background colour, 0 to 1 each.
  virtual ePoint3 getBackgroundColor() { return {0.0f, 0.0f, 0.0f}; }
  // The frame begins with its measured step (seconds, already clamped);
  // answers the step the frame runs.
  virtual float beginFrame(float dt) { return dt; }
  virtual void preTick() {}
  virtual void tick(float /*dt*/) {}
  virtual void postTick() {}  // ends the frame (gleFlip)
  virtual void postFrame() {}

 protected:
  ~eLoopClient() = default;
};

// Clears with the scene's background, measures the frame time and begins the
// frame with it, then runs the client's preTick, tick (or, while the Home-button menu is open, only the
// input manager and the menu), postTick and postFrame.
void mainLoopFrame(eLoopClient& app);
// Runs frames while _DoLoop is set; maxFrames > 0 ends the loop after that many.
void mainLoop(eLoopClient& app, int maxFrames);
