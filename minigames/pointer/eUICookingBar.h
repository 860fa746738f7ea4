// eUICookingBar: a HUD item showing a horizontal bar with a queue of symbol
// pictures. The script adds symbols (picture numbers 0 .. numBitmaps - 1);
// each enters at the entry position symbolCycle, at or beyond the frame's
// right edge, and scrolls left at `speed` position units a frame until it
// reaches its waiting place: the left end for the first, one slot further
// right for each symbol ahead of it. The script reads the first symbol,
// removes it once answered, and hears "symbolReachedEnd" when a symbol stops
// behind the waiting ones; queueFull says when numSymbolsOnScreen symbols
// wait.
//
//   gadget eUICookingBar queue(bitmapNamePrefix = "food")   // "food1.tga" ..
//   queue.addSymbol(2); queue.start()
//   if (queue.peekFirst() == 2) queue.removeFirst()
//
// Positions run from 0 (the left end) to symbolCycle (the entry point) and
// only decrease while a symbol moves; a position p is drawn at
// x = (barOffscreenWidth + ORTHO_W) p / symbolCycle. One waiting place,
// a slot, is the position distance of one symbol width plus one gap:
// symbolCycle (bitmapSize.x + symbolsSpacingX) / (barOffscreenWidth + ORTHO_W).
//
// Symbols outside 0 .. numBitmaps - 1 are refused with a warning and not
// queued; getIthSymbol of an index outside the queue is -1. The bar draws
// in the ORTHO_W x ORTHO_H frame (y down) through a draw proxy under its
// item root. It is the base of the puzzle bar (eUIPuzzleBar).
#pragma once
#include "foundation/eArray.h"
#include "foundation/ePoint.h"
#include "foundation/eRef.h"
#include "ui/hud/eDrawProxy.h"
#include "ui/hud/eUIItemBase.h"

class eMaterial;

class eUICookingBar : public eUIItemBase, public eDrawProxyTarget {
 public:
  E_CLASS(eUICookingBar)
  E_HANDLER()

  struct Entry {
    int symbol = 0;
    float pos = 0.0f;
    bool reached = false;  // stopped at its waiting place
    bool taken = false;    // the puzzle bar's head symbol taken off the bar
  };

  eUICookingBar();
  ~eUICookingBar() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void restart() override;
  void draw(eDrawContext* dc) override;

  virtual int queueLength();
  virtual int getIthSymbol(int i);
  virtual void addSymbol(int symbol);
  virtual void setSpeed(float s);
  virtual void start();
  virtual void stop();
  virtual int peekFirst();
  virtual void removeFirst();
  virtual void emptyQueue();
  virtual bool queueFull();
  virtual int getNumVisibleSymbols();
  virtual ePoint2 getSymbolPos(int i);
  virtual void drawSingleSymbol(eDrawContext* dc, int i, ePoint2 size, float alpha);

  // One waiting place in position units.
  float slot() const;
  // The screen position of entry i as the bar computes it.
  ePoint2 barPos(int i) const;

  int numBitmaps = 5;
  int numSymbolsOnScreen = 10;
  float barSizeY = 32.0f;
  float barOffscreenWidth = 0.0f;
  float barOffsetY = 400.0f;
  float symbolOffsetY = 0.0f;
  float defaultInterval = 60.0f;
  float symbolCycle = 300.0f;
  float symbolsSpacingX = 8.0f;
  ePoint2 bitmapSize{32.0f, 32.0f};
  eString bitmapNamePrefix;
  eString barTextureName;
  eArray<eRef<eMaterial>> symbolMaterials;
  eArray<Entry> queue;
  eRef<eMaterial> barMaterial;
  float speed = 1.0f;
  bool running = false;
  int reachedCount = 0;

 protected:
  // "menu\UserInterface\Common\" + name.
  static eString commonPicture(const eString& name);
  // A white rectangle of the material with texture coordinates 0 .. 1.
  static void rect(eDrawContext* dc, eMaterial* m, float x, float y, float w, float h, float alpha);
  // Drops element 0, keeping the order of the others.
  template <class T>
  static void dropFirst(eArray<T>& a) {
    eArray<T> rest;
    for (int i = 1; i < a.length(); ++i) rest.add(a[i]);
    a.empty();
    for (const T& x : rest) a.add(x);
  }
};

extern u32 eUICookingBar_ClassID;
