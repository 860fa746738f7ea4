// eUIPuzzleBar: the symbol queue bar (eUICookingBar) turned into a supply of
// puzzle pieces. Symbols enter from the right and pile up one after another
// from the left end: the first to arrive on an empty pile stops at 0 and
// raises "symbolReachedEnd", each following one stops one slot further right
// without an event. The head symbol can be taken off the bar: it grows from
// bitmapSize to takenBitmapSize over scaleFrames frames, the script moves it
// anywhere on the screen (to its place on a puzzle board) and finally
// removes it, while the remaining symbols pile up anew from the left end.
//
//   gadget eUIPuzzleBar pieces(bitmapNamePrefix = "piece" frameTextureName = "frame.tga")
//   pieces.takeFirstSymbol(); pieces.moveFirstSymbol(x, y)
//   ... pieces.removeFirst()
//
// Every symbol has a screen position of its own (`positions`, one per queue
// entry, in queue order): it follows the bar while the symbol moves and stays
// where it is once the symbol has stopped or been taken, unless the script
// moves it. The first symbol not taken pulses between opacity 1 and minAlpha
// over blendCycle frames; an optional frame picture surrounds the head
// symbol (growing with it while it is taken) and an optional image list
// (".ifl") plays over the symbols while effectOn holds. queueFull does not
// count a taken symbol.
//
// Misuse: getFirstSymbolPos on an empty bar and removeFirst with the
// positions out of step with the queue stop the program;
// takeFirstSymbol and moveFirstSymbol on an empty bar write
// "No symbols in queue!" and change nothing.
#pragma once
#include "minigames/pointer/eUICookingBar.h"

class eIfl;

class eUIPuzzleBar : public eUICookingBar {
 public:
  E_CLASS(eUIPuzzleBar)
  E_HANDLER()

  eUIPuzzleBar();
  ~eUIPuzzleBar() override;

  void begin(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void restart() override;
  void draw(eDrawContext* dc) override;
  void addSymbol(int symbol) override;
  void removeFirst() override;
  void emptyQueue() override;
  bool queueFull() override;
  ePoint2 getSymbolPos(int i) override;
  void drawSingleSymbol(eDrawContext* dc, int i, ePoint2 size, float alpha) override;

  void frameOn() { frameVisible = true; }
  void frameOff() { frameVisible = false; }
  void effectOn() { effectVisible = true; }
  void effectOff() { effectVisible = false; }
  void takeFirstSymbol();
  void moveFirstSymbol(float x, float y);
  ePoint2 getFirstSymbolPos();
  Cell* moveFirstSymbolT(Cell* top);
  Cell* getFirstSymbolPosT(Cell* top);

  // The pulse's opacity of entry i (1 but for the first entry not taken).
  float symbolAlpha(int i) const;
  // The size a taken symbol has grown to.
  ePoint2 grownSize() const;
  // The frame's size: frameSize grown in proportion to the head symbol.
  ePoint2 frameDrawSize() const;

  eString frameTextureName;
  ePoint2 frameSize{100.0f, 100.0f};
  ePoint2 frameOffset{0.0f, 0.0f};
  eString effectIflName;
  float effectAnimRate = 1.0f;
  ePoint2 takenBitmapSize{40.0f, 40.0f};
  float scaleFrames = 30.0f;
  float blendCycle = 30.0f;
  float minAlpha = 0.3f;
  eRef<eMaterial> frameMaterial;
  eRef<eIfl> effect;
  bool frameVisible = false;
  bool effectVisible = false;
  eArray<ePoint2> positions;
  float stackPos = 0.0f;
  float takeTime = 0.0f;
  float blendTime = 0.0f;
};

extern u32 eUIPuzzleBar_ClassID;
