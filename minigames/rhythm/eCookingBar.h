// eCookingBar: the HUD item of a cooking game driven by a level script. It
// reuses the music box bar (eMusicBoxBar) differently: its symbols are not
// tied to a score's clock; each is placed at an x of the ORTHO_W x ORTHO_H
// frame (the symbol's `time`) and moves leftward by itself at `tempo` a
// frame, at 0.65 of that while it crosses the accept region in the middle
// third of the screen (acceptX < x < acceptEnd, both strict) and 1.35
// elsewhere. The script eats a symbol of a given code inside the region
// (it disappears with the green burst), asks whether a shaking section is
// passing through it, and hears "noMoreSymbols" on every update once the
// last symbol of the list is hidden.
//
//   gadget eCookingBar cooking
//   cooking.addSymbol(700, 1); cooking.setTempo(4); cooking.enableInterface(true)
//   if (cooking.eatSymbolInAcceptBar(1)) ...
//
// Codes: 1 to 4 the hand icons of the music box bar; 5 starts a shaking
// section, drawn as a strip reaching to the next symbol of the list (to the
// frame's right edge when it is the last); 6 is never drawn (a marker, for
// example the end of a shaking section). A symbol that passes x = -64 is
// hidden and the symbols are drawn from its index on. `reset` shows every
// symbol again where it stands. The bar shows the music box bar's gauge and
// rating label, but no time strip and no key icons.
#pragma once
#include "minigames/rhythm/eMusicBoxBar.h"

class eCookingBar : public eMusicBoxBar {
 public:
  E_CLASS(eCookingBar)
  E_HANDLER()

  eCookingBar();
  ~eCookingBar() override;

  void begin(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void restart() override;
  void draw(eDrawContext* dc) override;
  void drawAcceptPoint(eDrawContext* dc) override;
  void setupMaterial(int symbol, eDrawContext* dc) override;

  bool eatSymbolInAcceptBar(int symbol);
  Cell* eatSymbolInAcceptBarT(Cell* top);
  void reset();
  bool isShaking() { return shaking; }

  // Inside the accept region (both ends excluded).
  bool inRegion(float x) const { return acceptX < x && x < acceptEnd; }

  int firstSymbol = 0;
  bool shaking = false;
  eString materialAcceptFill, materialShaking;
  float acceptEnd = 0.0f;
  eRef<eMaterial> acceptFill, shakingStrip;

 private:
  void drawSymbol(eDrawContext* dc, int i);
};

extern u32 eCookingBar_ClassID;
