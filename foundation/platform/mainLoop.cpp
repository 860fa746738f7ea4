#include "foundation/platform/mainLoop.h"

#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "foundation/platform/homeButton.h"

void mainLoopFrame(eLoopClient& app) {
  const ePoint3 bg = app.getBackgroundColor();
  gleClear3f(bg.x, bg.y, bg.z);
  const float dt = app.beginFrame(gleFrameTime());
  app.preTick();
  if (!isHomeMenuActive()) {
    app.tick(dt);
  } else {
    eInputManager::update();
    updateHomeMenu();
  }
  app.postTick();
  app.postFrame();
}

void mainLoop(eLoopClient& app, int maxFrames) {
  for (int frame = 0; _DoLoop; ++frame) {
    if (maxFrames > 0 && frame == maxFrames) gleClose();
    else mainLoopFrame(app);
  }
}
