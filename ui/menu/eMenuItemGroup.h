// eMenuItemGroup: a menu panel, an ordered list of items (not owned) with one
// selected item, and the virtual operations through which the menu node
// drives it. Every concrete menu derives from it; an option item is a group
// attached to an item.
#pragma once
#include "foundation/eArray.h"
#include "foundation/ePoint.h"
#include "foundation/eStringW.h"
#include "ui/menu/eMenuItem.h"

class eDrawContext;
class eFont;

// Answer bits of questions, 0x100 (ANSWER_YES) to 0x20000 (ANSWER_DELETE_2).
using eQuestionAnswer = int;

class eMenuItemGroup {
 public:
  // Text scale of every panel, applied by getScale.
  static constexpr float _GlobalTextScale = 0.8f;

  eMenuItemGroup() = default;
  eMenuItemGroup(const eMenuItemGroup&) = delete;
  eMenuItemGroup& operator=(const eMenuItemGroup&) = delete;
  // Not virtual on purpose: concrete menus are destroyed as themselves.
  ~eMenuItemGroup() = default;

  virtual void addItem(eMenuItem* item);
  virtual void chainNext(eMenuItemGroup* next);
  virtual void addExtra(eMenuItemGroup* group) { extra = group; }
  virtual eMenuItemGroup* getExtraMIG() const { return extra; }
  virtual float getMinW() { return minWidth; }
  virtual float getMinH() { return minHeight; }
  virtual int enterItem(eMenuItemGroup** current, eMenuListener* listener);
  virtual void setDefaultItem();
  virtual void emptyItems() { items.empty(); }
  virtual eMenuResult update(float dt);
  virtual int preupdate(float) { return 0; }
  virtual void enter() {}
  virtual void leave() {}
  virtual void backToChosen() {}
  // Drawing (eMenuDraw.cpp): the title, then each visible item through
  // drawItem; alpha is also the roll.
  virtual void draw(eDrawContext* dc, eFont* font, float alpha);
  virtual void drawSelectionBar(eDrawContext* dc, eMenuItem* item, eFont* font, float y, int index);
  // Advances y past the item (nothing for an invisible one); selects the
  // item under a pointer that moved.
  virtual void drawItem(eDrawContext* dc, eFont* font, float alpha, eMenuItem* item, float& y, float x, int index,
                        float roll);
  virtual void drawLegend(eDrawContext*, eFont*, float) {}
  virtual bool canLeaveMenu() { return true; }
  virtual void selectionChanged(int from, int to);
  virtual void drawMenuItem(float&, float&, float, eFont*, eMenuItem*, float, float, float, float) {}
  virtual bool getAccept();
  virtual bool getExtraAccept();
  virtual void enableMenuExit(bool on) { exitEnabledFlag = on; }
  virtual bool exitEnabled() { return exitEnabledFlag; }
  virtual bool isMovementEnabled() { return true; }
  virtual bool askNextForMovementEnabled() { return true; }
  virtual bool isInteractive() { return false; }
  virtual void outerUpdate() {}
  virtual void cursorOn() {}
  virtual void cursorOff() {}
  virtual bool isActive() { return true; }
  virtual bool isDrawLevelStatsEnabled() { return true; }
  virtual eMenuResult processAnswer(eQuestionAnswer) { return {}; }
  virtual eMenuItemGroup* getQuestion() { return nullptr; }
  virtual eMenuItemGroup* getBackTo() { return backTo; }
  virtual int getBackToCommandID() { return backCommand; }
  virtual bool needRollUpdate() { return true; }

  void setScale(float s) { scale = s; }
  float getScale() const { return scale * _GlobalTextScale; }
  void setTitle(const eStringW& t) { title = t; }
  void setBackCommand(int command) { backCommand = command; }
  // Null when nothing is selected or the panel is empty.
  eMenuItem* getSelectedItem() const;
  // Clamped to the items (-1 for an empty panel); no selectionChanged.
  void setSelectedItemIndex(int index);
  // Move the selection to the next (previous) selectable item, wrapping;
  // false, with nothing changed, when no other item is selectable.
  bool nextItem();
  bool prevItem();
  int itemCount() const { return items.length(); }
  // Width and height from the title and the visible items.
  void calculateWH(eFont* font);
  // A box filled with the menu background, its edges and round corners (the
  // corners at alpha); nothing without the menu's materials. The colour is
  // not applied.
  static void drawRoundedRect(eDrawContext* dc, float x, float y, float w, float h, const ePoint3& colour, float alpha);

  float scale = 1.0f;
  int selected = 0;
  eArray<eMenuItem*> items;
  eMenuItemGroup* backTo = nullptr;
  int backCommand = 0;
  float boxX = 0.0f, boxY = 0.0f;
  float posX = -1.0f, posY = -1.0f;
  float width = 0.0f, height = 0.0f;
  float minWidth = 0.0f, minHeight = 0.0f;
  eStringW title;
  eStringW note;
  bool autoSize = true;
  bool exitEnabledFlag = true;
  eMenuItemGroup* extra = nullptr;
  eMenuItemGroup* chainPrev = nullptr;
  eMenuItemGroup* chainNextPanel = nullptr;
  bool legendShown = true;
  bool flagB = true, flagC = false;
  eStringW note2;

 private:
  bool moveTo(int to);
};
