// eMissionObjectives: the panel that tells both teams of a multiplayer level
// what to do: the level's title, each team's picture and up to six lines of
// objective text per team from the language table. setParams picks the level
// (its index into the objective tables) and title; the lines are cut anew on
// the next enter. Indices outside the tables show the title and no lines.
//
//   objectives.loadMedia();
//   objectives.setParams(6, theLang.convert("level_7"));
//   objectives.enter();    // the lines of index 6
#pragma once
#include "foundation/eArray.h"
#include "foundation/eRef.h"
#include "foundation/eStringW.h"
#include "ui/menu/eMenuItemGroup.h"

class eMaterial;

class eMissionObjectives : public eMenuItemGroup {
 public:
  static constexpr int kLines = 6;
  static constexpr int kObjectives = 10;
  static constexpr const char* kTeamPicture = "menu/uiMP/CharacterSel/team_%s.tga";
  static const char* const kTeamNames[3];
  // Language keys of each team's objective text, by objective index.
  static const char* const kFirstTeamKeys[kObjectives];
  static const char* const kSecondTeamKeys[kObjectives];

  void setParams(int index, const eStringW& levelTitle) {
    objectiveIndex = index;
    title = levelTitle;
  }
  void enter() override;
  void leave() override {}
  void draw(eDrawContext* dc, eFont* font, float scale) override;
  virtual void loadMedia();
  virtual void freeMedia();
  // Which team picture stands beside the second team: 2 for indices 6 and 7.
  int secondTeamPicture() const { return objectiveIndex == 6 || objectiveIndex == 7 ? 2 : 1; }

  eArray<eRef<eMaterial>> pictures;
  int objectiveIndex = 0;
  eStringW firstTeam[kLines];
  eStringW secondTeam[kLines];
};
