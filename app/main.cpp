// The program's entry: the console's start-up order, then the frame loop.
#include <cstdio>
#include <cstring>

#include "app/startup.h"
#include "engine/engineRegistration.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/ePanicScreen.h"
#include "foundation/eFactory.h"
#include "foundation/parseConfigFile.h"
#include "foundation/platform/demoInit.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/eSystem.h"
#include "foundation/platform/egcn_reset.h"
#include "foundation/platform/gcn_malloc.h"
#include "foundation/platform/gle.h"
#include "foundation/platform/homeButton.h"
#include "foundation/platform/mainLoop.h"
#include "script/compiler/Context.h"
#include "script/qyl_pkg.h"
#include "sdk/host/host.h"
#include "sdk/host/window.h"
#include "sdk/kpad/kpad.h"
#include "sdk/wpad/wpad.h"

namespace {

// Host options ("--disc=", "--headless", ...) come off the command line
// before the game sees it; the rest keep their order.
int takeHostOptions(int argc, char** argv) {
  int n = 0;
  for (int i = 0; i < argc; ++i)
    if (i == 0 || !host::parseArg(argv[i])) argv[n++] = argv[i];
  argv[n] = nullptr;
  return n;
}

char gDot[] = ".";
char* gDotArgv[] = {gDot, nullptr};

}  // namespace

int main(int argc, char** argv) {
  host::loadEnv();
  argc = takeHostOptions(argc, argv);
  // Played in a window the game runs on the real clock; headless runs keep
  // the virtual one, so that they repeat frame for frame.
  if (!host::settings().headless) {
    host::settings().realTime = true;
    host::openWindow();
  }

  if (argc == 0) {
    argc = 1;
    argv = gDotArgv;
  }
  DEMOInitCW(nullptr);
  initHomeButtonIcon();
  WPADRegisterAllocator(padMemAllocFunc, padMemFreeFunc);
  KPADInit();
  egcn_reset::instalCallbacks();
  drawInit();
  installPanicScreen();  // from here on a fatal error shows its text
  // The script package's registration runs last in the engine's.
  theEnginePackageLink.qylRegistration = qylRegistration;
  engineRegistration();
  configureLanguage();
  if (theDefaultFontLink.create) theDefaultFontLink.create(false);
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

  eApplicationLoop loop(app);
  mainLoop(loop, host::settings().frames);

  delete app;
  // The loaded objects and scripts, and the compiler's tables, go with it.
  theFactory.purge();
  Context::freeStaticData();
  std::printf("theEnd\n");
  std::fflush(stdout);
  HIO_Shutdown();
  shutdownHomeMenu();
  // The console idles here for ever; the host ends the program.
  return 0;
}
