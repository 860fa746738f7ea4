// eWorldMapMP: the multiplayer level choice, the world map reduced to one
// strip of every level the list marks "mp" or "duel" (in list order, then a
// closing frame), with two play buttons: a duel (two players, one remote
// each; lit only with exactly two players on a "duel" level) and a sequence
// (the players take turns). The duel button raises "showMPPadWarnigMessage";
// the script answers with the procedure of that name, which requests the
// level at once with remotes 1 and 2 connected, else shows the two-remote
// message until A (requested) or minus ("MPPadWarnigMessageCanceled").
// However many viewports the players' heroes split the screen into, the map
// and its buttons are drawn once over the whole screen (the UI manager's
// common group, drawn over all viewports).
//
//   state hub { eWorldMapMP map; eLevelChanger changer; }
//   on map.showMPPadWarnigMessage { map.showMPPadWarnigMessage(); }
//   on map.changeLevel { changer.loadLevelWithMode(map.getRequestedLevelIndex(), map.isMPLevelRequested()); }
#pragma once
#include "minigames/worldmap/eWorldMap.h"

class eWorldMapMP : public eWorldMap {
 public:
  E_CLASS(eWorldMapMP)

  eWorldMapMP() = default;

  void begin(Actor* actor, State* state) override;
  void restart() override;
  void draw(eDrawContext* dc) override;
  int remapLevelIndex(int i) override;
  void initializeWorldList() override;
  int getGameLevelIndex() override;
  void showButtons(float alpha) override;
  bool isMPLevelRequested() override;
  void createButtons() override;
  void setState(int s) override;
  void initLevels() override;
  void calcLastSelectedLevel(int level) override;
  bool isWorldAccessible(int) override { return true; }

  // The level index of strip item k, -1 for the closing frame or past it.
  int levelOfItem(int k) const { return k >= 0 && k < mpLevels.length() ? mpLevels[k] + 1 : -1; }
  // Two players and the chosen level a "duel" level.
  bool duelPossible();

  eArray<int> mpLevels;  // level index - 1 of each multiplayer level
  eRef<eMaterial> remoteIconMat;
};

extern u32 eWorldMapMP_ClassID;
