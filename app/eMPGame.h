// eMPGame: the local players of a game, each with the hero actor and the
// camera it is seen through, in viewport order (global theMPGame). Only the
// player list stands here yet; viewports, drawing and the network modes
// build on it.
#pragma once
#include "script/runtime/Actor.h"
#include "script/runtime/Gadget.h"

struct eMPViewport {
  eRef<Actor> actor;     // null for a camera-only viewport
  eRef<eNode> observer;  // the camera
};

class eMPGame : public Gadget {
 public:
  E_CLASS(eMPGame)
  static constexpr int kMaxViewports = 4;

  eMPGame();
  // The next viewport takes the actor (may be null) and the camera; fatal
  // beyond four.
  void attachPlayer(Actor* actor, eNode* camera);
  void detachAllPlayers();
  Actor* getPlayer(int i) const { return viewports[i].actor; }
  eNode* getObserver(int i) const { return viewports[i].observer; }
  // The first of the players whose actor is a, else -1.
  int findPlayer(Actor* a) const;
  int getPlayerCount() const { return playerCount; }

  eMPViewport viewports[kMaxViewports];
  int viewportCount = 0;
  int playerCount = 0;
};

extern u32 eMPGame_ClassID;
// Constructed at start-up; it holds a reference to itself, so it is never freed.
extern eMPGame theMPGame;
