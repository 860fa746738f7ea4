#include "app/startup.h"

#include <cstring>

#include "app/eMPGame.h"
#include "engine/engineRegistration.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/ePanicScreen.h"
#include "engine/scene/eScene.h"
#include "foundation/parseConfigFile.h"
#include "foundation/platform/demoInit.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/eSystem.h"
#include "foundation/platform/egcn_reset.h"
#include "foundation/platform/gcn_malloc.h"
#include "foundation/platform/gle.h"
#include "foundation/platform/homeButton.h"
#include "sdk/kpad/kpad.h"
#include "sdk/wpad/wpad.h"

namespace {
constinit eStartupLink theStartup{};
}  // namespace

const eStartupLink& startupLink() { return theStartup; }
void setStartupLink(const eStartupLink& link) { theStartup = link; }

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

eApplication* createApplication() { return theStartup.create(); }

eApplication* createEmptyLevelApplication() { return new eEmptyLevelApplication; }

eApplication* startApplication(int& argc, char**& argv) {
  DEMOInitCW(nullptr);
  initHomeButtonIcon();
  WPADRegisterAllocator(padMemAllocFunc, padMemFreeFunc);
  KPADInit();
  egcn_reset::instalCallbacks();
  drawInit();
  installPanicScreen();  // from here on a fatal error shows its text
  engineRegistration();
  configureLanguage();
  defaultFontLink().create(false);
  eApplication* app = createApplication();

  parseConfigFile(&argc, &argv, nullptr);
  eatSomeWindowsSpecificOptions(argc, argv);
  for (int i = 0; i < argc; ++i)
    if (std::strstr(argv[i], "wii2pc")) {
      OSReport("Init HIO for Wii2PC communication....\n");
      HIO_Init();
      break;
    }
  app->parseOptions(argc, argv);
  app->init();
  eInputManager::create();
  _prevTicks = OSGetTime();
  initHomeButton();
  return app;
}

ePoint3 eApplicationLoop::getBackgroundColor() {
  const eScene* scene = app->getScene();
  return scene ? ePoint3(scene->background[0], scene->background[1], scene->background[2]) : ePoint3(0, 0, 0);
}
