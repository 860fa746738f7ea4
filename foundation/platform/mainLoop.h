// One frame of main's loop, and the loop itself.
#pragma once

class eApplication;

// Clears with the scene's background, measures the frame time, then runs the
// application's preTick, tick (or, while the Home-button menu is open, only
// the input manager and the menu), postTick and postFrame.
void mainLoopFrame(eApplication* app);
// Runs frames while _DoLoop is set; maxFrames > 0 ends the loop after that many.
void mainLoop(eApplication* app, int maxFrames);
