// The program's entry: the console's start-up order, then the frame loop.
#include <cstdio>
#include <iostream>

#include "app/startup.h"
#include "foundation/eFactory.h"
#include "foundation/platform/eSystem.h"
#include "foundation/platform/homeButton.h"
#include "foundation/platform/mainLoop.h"
#include "main/links.h"
#include "main/optionHelp.h"
#include "script/compiler/Context.h"
#include "sdk/host/host.h"
#include "sdk/host/window.h"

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
  // The help reads no response file, disc or NAND and opens no window.
  if (wantsHelp(argc, argv)) {
    printOptionHelp(std::cout);
    return 0;
  }
  // The layers joined first; a required link left unset stops the program here.
  installLinks();
  if (!checkLinks()) return 1;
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
  eApplication* app = startApplication(argc, argv);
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
