// eHostGameMenuGroup: the panel in which the host of a multiplayer game picks
// the level: the highlighted level's picture on top, three names below it,
// scrolled one line per stick push with a 7-unit animation (the pictures
// cross-fade) and wrapping at both ends. While the highlight moves it points
// the objectives panel at the highlighted level; accepting sends the menu
// command MC_HOST_LEVEL + the index. An empty list draws nothing, ignores the
// stick and accepts nothing.
//
//   host.addLevel(theLang.convert("level_12"), nullptr);
//   host.objectives = &objectives;
//   host.addExtra(&objectives);
#pragma once
#include "foundation/eArray.h"
#include "foundation/eRef.h"
#include "foundation/eStringW.h"
#include "ui/menu/eMenuItemGroup.h"

class eBitmap;
class eMaterial;
class eMissionObjectives;

inline constexpr int MC_HOST_LEVEL = 0x2001;  // + the level's index

class eHostGameMenuGroup : public eMenuItemGroup {
 public:
  static constexpr float kPictureW = 360.0f;
  static constexpr float kPictureH = 360.0f / (16.0f / 9.0f);
  static constexpr float kPictureY = 10.0f;
  static constexpr float kListBase = kPictureY + kPictureH + 24.0f;
  static constexpr float kPitch = 32.0f;
  static constexpr float kScrollTime = 7.0f;

  eHostGameMenuGroup();

  void addLevel(const eStringW& name, eBitmap* picture);
  int enterItem(eMenuItemGroup** current, eMenuListener* listener) override;
  eMenuResult update(float dt) override;
  void enter() override;
  void leave() override {}
  void draw(eDrawContext* dc, eFont* font, float scale) override;
  // The list's own bar, beside the panel's (which this panel's draw does not use).
  using eMenuItemGroup::drawSelectionBar;
  virtual void drawSelectionBar(eDrawContext* dc, eFont* font, float scale, float y);
  virtual void loadMedia() {}
  virtual void freeMedia();
  void updatePad();
  // The level shown on line i of the list at rest (1, 2, 3 around the
  // highlighted one on 2), wrapped.
  int levelOnLine(int line) const { return wrap(highlighted + line - 2); }
  int levelCount() const { return names.length(); }

  eMenuItem placeholder;
  eArray<eRef<eMaterial>> images;
  eArray<eStringW> names;
  eMissionObjectives* objectives = nullptr;
  int highlighted = 0;
  float scrollStart = 0.0f;
  float stickLatch = 0.0f;
  int scroll = 0;

 private:
  int wrap(int i) const;
  void drawPicture(eDrawContext* dc, int level, float alpha);
};
