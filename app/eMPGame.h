// eMPGame: the local players of a game (the global gadget theMPGame). Each
// player has a viewport: the hero actor, the camera it is seen through and an
// optional step drawn after its view. The viewports are drawn
//   activeViewport -1   as a split-screen grid: one player fills the frame,
//                       two are stacked at full width and half height, three
//                       or four share 2 × 2 quarters (row by row, top first);
//   activeViewport -2   as one shared screen, the first camera, every child of
//                       a static switch drawn;
//   activeViewport >= 0 as that viewport alone (a network game shows only its
//                       local player's).
// Scripts ask it whether the game is a network game (statuses isMP,
// isMPClient, isMPServer, isSP) and which camera belongs to an actor.
//
//   theMPGame.attachPlayer(hero, camera);   // the game application, per player
//   theMPGame.draw(dc, scene);              // the application's draw, every frame
//   theMPGame.detachAllPlayers();           // when the level is freed
#pragma once
#include "app/ePostDrawCallback.h"
#include "engine/render/eObserver.h"
#include "foundation/eLinkTable.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/Gadget.h"

class eScene;

struct eMPViewport {
  eRef<Actor> actor;        // null for a camera-only viewport
  eRef<eObserver> observer;  // released before the actor
  ePostDrawCallback* postDrawOp = nullptr;

  void setPostDrawOp(ePostDrawCallback* cb) { postDrawOp = cb; }
};

// The instanced-mesh manager, which lives with the scene effects (the engine
// package's link registers it after theMPGame): every draw runs its frame
// steps around the viewports (the shell's level load compiles and purges it
// itself). Installed by it; unset: no manager.
struct eMeshInstanceLink {
  void (*preFrame)(eDrawContext* dc) = [](eDrawContext*) {};
  void (*postFrame)(eDrawContext* dc) = [](eDrawContext*) {};
};
const eMeshInstanceLink& meshInstanceLink();
void setMeshInstanceLink(const eMeshInstanceLink& link);
E_LINK_TABLE(eMeshInstanceLink, meshInstanceLink, setMeshInstanceLink,
             E_SLOT(preFrame),
             E_SLOT(postFrame));

class eMPGame : public Gadget {
 public:
  E_CLASS(eMPGame)
  E_HANDLER()
  static constexpr int kMaxViewports = 4;
  static constexpr int kGrid = -1, kOneScreen = -2;

  eMPGame();
  bool getStatus(const eString& name, eObject* param) override;

  // The next viewport takes the actor (may be null) and the camera; fatal
  // beyond four.
  void attachPlayer(Actor* actor, eObserver* camera);
  void detachAllPlayers();
  // i below kMaxViewports.
  Actor* getPlayer(int i) const { return viewports[i].actor; }
  eObserver* getObserver(int i) const { return viewports[i].observer; }
  // The first of the players whose actor is a, else -1.
  int findPlayer(Actor* a) const;
  int getPlayerCount() const { return playerCount; }
  // The player's camera; the first viewport's when a plays no viewport.
  eObserver* getObserverByActor(Actor* a);
  // "$hero" → 0, "$hero-N" → N - 1 for 2 <= N <= viewportCount: a '$' and
  // four ASCII letters, then nothing or a number from the seventh character;
  // -1 for anything else.
  int convertActorNameToMPViewportIndex(Actor* a) const;
  // The viewport index the hero name of a names, whether or not that viewport
  // is there (any N): 0 for "$hero", N - 1 for "$hero-N" with N >= 2; -1
  // for others.
  int namedViewportIndex(Actor* a) const;
  // The viewport of that index, the first one for -1.
  eMPViewport* convertActorNameToMPViewport(Actor* a);

  // A network game's viewport is chosen (the handshake gave this machine its
  // slot) and this machine serves it, or does not: what scripts ("isMPServer",
  // "isMPClient"), gadgets and cameras ask. eNetMgr::isClient() is the
  // manager's own state, which it holds from the moment a host is named.
  bool isMPServer() const { return activeViewport >= 0 && isServer; }
  bool isMPClient() const { return activeViewport >= 0 && !isServer; }
  void setActiveViewport(int v) { activeViewport = v; }
  void setMPSplitScreenMode() { activeViewport = kGrid; }
  void setMPOneScreenMode() { activeViewport = kOneScreen; }
  void setupSPGame() {
    numPlayers = 1;
    activeViewport = kGrid;
  }

  // The factor the cameras apply to the 4/3 aspect: rows / columns of the
  // grid (2 for two players), 1 outside the grid or without viewports.
  float getAspect() const;
  // The mesh-instance manager's frame steps around the viewports' scenes,
  // each viewport in its rectangle; ORTHO_H is 448 / rows while the grid is
  // drawn. Nothing is drawn without viewports.
  void draw(eDrawContext* dc, eScene* scene);
  // The four players' actors as the global nodes "hero" … "hero4" of the
  // actor script class at scriptPath.
  void registerInStaticPool(const char* scriptPath);

  eMPViewport viewports[kMaxViewports];
  int viewportCount = 0;
  int playerCount = 0;
  int numPlayers = 1;
  int activeViewport = kGrid;
  bool isServer = false;
  bool autoSwitchWeapon = true;
  eNode* heroSlots[kMaxViewports] = {};  // what the global nodes read: the viewports' actors

 private:
  void drawViewport(int i, eDrawContext* dc, eScene* scene);
};

extern u32 eMPGame_ClassID;
// Constructed at start-up; it holds a reference to itself, so it is never freed.
extern eMPGame theMPGame;
