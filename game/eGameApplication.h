// eGameApplication: the game's application. On top of the engine frame it
// keeps the players' heroes (one per local player) and their cameras, loads
// and frees levels with their start points, carries out restart requests at
// the start of the next tick, quick-saves camera and hero, and reads the
// game's options and debug keys.
//
// A level's life, as the game flow drives it:
//   app->freeLevel();                     // start points emptied
//   app->loadLevel("levels/meadow");      // scene loaded, start points collected
//   app->loadHero("characters/zub/scripts/Zub");   // one hero per player
//   app->configureInitialCheckPoint();    // where the saved game resumes
//   app->restartScene();                  // the hero there, the scene restarted
//
// Each hero gets an eGameCamera ("$observer", "$observer-N"), which needs the
// shake track "shaking_camera_offset.ar" on the disc.
//
// Start points are the scene's hero proxies, checkpoint actors and save-game
// objects, sorted by name with "zub01" first. One player starts at
// startPoints[startPointIndex] (or on the checkpoint actor); in multiplayer
// each hero N starts on the hero proxy "zubNN".
//
// requestRestart() asks for one restart; more requests before the next tick
// change nothing.
//
// The game shell loads and frees the levels (its level-load pipeline).
#pragma once
#include "app/eApplication.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eArray.h"
#include "foundation/eLinkTable.h"
#include "foundation/eString.h"

class Actor;
class eCameraCtrl;
class eGameApplication;
class eGameCamera;
class eTransform;

// What the game application asks of the packages above it. The entry point
// installs it whole, once every package's links are in.
struct eGameAppLink {
  // The AI's enemy balancing before each update substep.
  void (*groupManagerPreUpdate)() = [] {};
};
const eGameAppLink& gameAppLink();
void setGameAppLink(const eGameAppLink& link);
E_LINK_TABLE(eGameAppLink, gameAppLink, setGameAppLink, E_SLOT(groupManagerPreUpdate));

// The cosine of 40 degrees: a surface normal whose z lies below it is a slope.
extern const float SLOPE_NORMAL_Z;
// "-mpc=": -1, or 0 or 1.
extern int _mpc;
extern bool _useSingleMpScript;
// The two hero scripts of a multiplayer game whose hero script is not a
// "StartDerid" one: "Orvendal" and "Morvak", the same scripts as the
// single-player hero (the misc.ini "heroScript" default) and its tracker.
extern const char* const _mpAvatars[2];

class eGameApplication : public eApplication {
 public:
  static constexpr int kRestartScene = 2;
  static constexpr int kQuickSaveVersion = 149, kQuickSaveOldest = 139;

  eGameApplication();
  ~eGameApplication() override;
  // The running application when it is a game application, else null.
  static eGameApplication* current();

  // ---- Virtual operations, in this order ----
  virtual void loadHero(eString scriptName);
  virtual void loadNextHero(eString scriptName, bool withCamera);
  virtual void loadLevel(eString name);
  virtual void freeLevel();
  virtual void deleteHero() {}
  virtual Actor* getHero();
  virtual void setHero(Actor* a);

  void createObserver() override;
  void onKey(int key) override;
  void tick(float dt) override;
  void update(float step, float time) override;
  void quickLoad() override;
  void quickSave() override;
  bool parseOption(const eString& option) override;
  // The options parseOption claims beyond the application's.
  static const host::OptionTable& optionTable();
  bool init() override;
  void restartScene() override;

  void requestRestart() {
    if (restartRequest == 0) restartRequest = kRestartScene;
  }

  // ---- Start points ----
  // Collects them from the scene and lists their names on the console.
  void enumStartPoints();
  void putHeroAtHeroProxy();
  void putHeroAt(eTransform* node);
  void configureInitialCheckPoint();
  // The index of the start point of that name, or -1.
  int findStartPoint(const eString& name) const;

  // The entries of the start-point list, in the order the scene gives them.
  class EnumStartPoints : public eTraverseAction {
   public:
    EnumStartPoints(eArray<eString>* names, eArray<eTransform*>* nodes) : names(names), nodes(nodes) {}
    int action(eNode* node) override;
    void insert(const eString& name, eTransform* node);

    eArray<eString>* names;
    eArray<eTransform*>* nodes;
  };
  // Each multiplayer hero onto its hero proxy "zubNN".
  class SetupPlayersStarts : public eTraverseAction {
   public:
    int action(eNode* node) override;
  };

  eRef<Actor> hero;
  eString levelName;
  eString startName;
  eArray<eString> startPointNames;
  int startPointIndex = 0;
  eArray<eTransform*> startPoints;
  eRef<Actor> checkpoint;
  int restartRequest = 0;

 protected:
  // A fresh actor of the script file (path with ".def"), null when it cannot
  // be made.
  static eRef<Actor> factoryActor(const eString& path);

 private:
  void restartAtStartPoint(int index);
  eString quickSavePath() const;
  // The application's camera when it is a game camera (a hero's), else null.
  eGameCamera* gameCamera() const;
};

// The hero of the running game application, null without one.
Actor* gameHero();
// Each player's hero where it stands: "'$hero' <verb> at (x, y, z)", with the
// path of its script's states when asked, and then, for a hero with a
// power-up manager, "'$hero' <verb> with energy <n>".
void reportHeroes(const char* verb, bool withStates);

