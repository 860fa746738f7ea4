#include "app/startup.h"

#include "app/eMPGame.h"
#include "engine/scene/eScene.h"

constinit eStartupLink theStartupLink{};

namespace {

// The application until the game's own exists: the empty level, seen through
// the application's camera as one camera-only viewport.
class eEmptyLevelApplication final : public eApplication {
 public:
  bool init() override {
    eApplication::init();
    showEmptyLevel(this);
    return true;
  }
};

}  // namespace

void showEmptyLevel(eApplication* app) {
  app->load("levels/empty.ar", false, 0xFFFFFFFF, true);
  app->createObserver();
  theMPGame.detachAllPlayers();
  theMPGame.attachPlayer(nullptr, app->getObserver());
}

eApplication* createApplication() {
  return theStartupLink.create ? theStartupLink.create() : new eEmptyLevelApplication;
}

ePoint3 eApplicationLoop::getBackgroundColor() {
  const eScene* scene = app->getScene();
  return scene ? ePoint3(scene->background[0], scene->background[1], scene->background[2]) : ePoint3(0, 0, 0);
}
