// Start-up glue between main and the application: the object main's loop
// drives, and where that object comes from.
//
// The game flow, above this layer, builds the application: it fills
// the startup link's create at start-up with the function that runs the remaining
// package registrations and constructs the one application object. Until it
// does, createApplication() builds a plain application that runs the frame on
// the empty level, seen through its camera.
//
//   eApplication* app = createApplication();
//   app->parseOptions(argc, argv);
//   app->init();
//   eApplicationLoop loop(app);
//   mainLoop(loop, frames);
#pragma once
#include "app/eApplication.h"
#include "foundation/eLinkTable.h"
#include "foundation/platform/mainLoop.h"

// The plain application on the empty level: what runs until the game's own
// exists (the startup link's default).
eApplication* createEmptyLevelApplication();

// Owner game. The default builds the plain application on the empty level.
struct eStartupLink {
  eApplication* (*create)() = createEmptyLevelApplication;
};
const eStartupLink& startupLink();
void setStartupLink(const eStartupLink& link);
E_LINK_TABLE(eStartupLink, startupLink, setStartupLink, E_SLOT(create));

eApplication* createApplication();
// The empty level, seen through the application's camera as one camera-only
// viewport: what runs until the game flow loads a level.
void showEmptyLevel(eApplication* app);

// The console's start-up order up to the frame loop: the SDK libraries, the
// draw set-up and the panic screen, the packages' registrations, the language
// and the default font, then the application built, its options parsed (the
// config file's first; argc and argv lose what it took) and initialised, the
// input manager made and the Home button ready. main runs it, and so do the
// benchmarks that play a level.
eApplication* startApplication(int& argc, char**& argv);

// main's loop over the application: its scene's background and its frame
// operations through its virtual table.
class eApplicationLoop final : public eLoopClient {
 public:
  explicit eApplicationLoop(eApplication* app) : app(app) {}
  ePoint3 getBackgroundColor() override;
  float beginFrame(float dt) override { return app->beginFrame(dt); }
  void preTick() override { app->preTick(); }
  void tick(float dt) override { app->tick(dt); }
  void postTick() override { app->postTick(); }
  void postFrame() override { app->postFrame(); }

 private:
  eApplication* app;
};
