// eMusicBoxBar: the HUD item of one player of the music box rhythm game. The
// score's hand symbols scroll along a horizontal bar toward an accept point,
// a thin strip shows how far the song has gone, four key icons swell on a
// gesture, a particle burst marks a hit, a gauge with an "x%d" label shows the
// multiplier and a short-lived label rates the last hit. The game (eMusicBox)
// drives it through its virtual operations; a script may drive it directly.
//
//   eMusicBoxBarPiano  two accept points near the middle: the left hand's
//                      symbols come from the left, the right hand's from the
//                      right
//   eMusicBoxBarBanjo  a tall bar with one line per string
//
// Symbols: 1 left hand, 2 right hand, 3 right hand alternative, 4 left hand
// alternative (the banjo: its strings from 1). A symbol's distance from the
// accept point is u = tempo x time - scroll half-units; it is drawn at
// x = acceptX + 2u - 8 while -acceptX <= u < 400 and x <= 800.
//
// The bar draws in the ORTHO_W x ORTHO_H frame (y down) through a draw proxy,
// the first child of its item root, and only while enableInterface(true) is
// on and it holds symbols. The time strip draws nothing while the tempo or
// the last symbol's time is 0. The material and particle names are read once,
// in begin.
#pragma once
#include "foundation/eArray.h"
#include "foundation/eRef.h"
#include "foundation/eStringW.h"
#include "ui/hud/eDrawProxy.h"
#include "ui/hud/eUIItemBase.h"

class eMaterial;
class eParticleEmiter;
class eTextField;

struct eMusicSymbol {
  int symbol = 0;
  float time = 0.0f;
  bool visible = true;
};

class eMusicBoxBar : public eUIItemBase, public eDrawProxyTarget {
 public:
  E_CLASS(eMusicBoxBar)
  E_HANDLER()

  eMusicBoxBar();
  ~eMusicBoxBar() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void restart() override;

  virtual void keyPressed(int symbol);
  virtual void addSymbol(float time, int symbol);
  virtual void updateSymbolBar(float ticks);
  virtual void hideSymbol(float time);
  virtual void setMultiplier(float multiplier);
  virtual void setMultiplierCounter(float counter);
  void draw(eDrawContext* dc) override;
  virtual void setRate(int rate, int symbol);
  virtual void drawAcceptPoint(eDrawContext* dc);
  virtual void drawItem(eDrawContext* dc, int x, int symbol);
  virtual void setupMaterial(int symbol, eDrawContext* dc);
  virtual void drawButtons(eDrawContext* dc);

  // Script procedures.
  void enableInterface(bool on) { interfaceEnabled = on; }
  void setTempo(float t) { tempo = t; }
  float getMultiplier() { return multiplierCounter / 10.0f; }
  void setMultiplierOffset(float x, float y);
  Cell* setMultiplierOffsetT(Cell* top);
  Cell* addSymbolT(Cell* top);
  void hideSymbolP(float time) { hideSymbol(time); }
  void updateSymbolBarP(float ticks) { updateSymbolBar(ticks); }
  void setMultiplierP(float m) { setMultiplier(m); }
  void setMultiplierCounterP(float c) { setMultiplierCounter(c); }

  // u of a symbol: its distance from the accept point, in half-units.
  float symbolU(const eMusicSymbol& s) const { return tempo * s.time - scroll; }
  // The gauge's fill (0 .. 1) and the text's step k (34, or 42 from x10 on).
  struct Gauge {
    float fill;
    float k;
  };
  Gauge gauge() const;
  // The rating label's text for `rate`, shortened (empty for no rating).
  eStringW rateText() const;

  eString materialLeftHand, materialRightHand, materialRightHandAlternative, materialLeftHandAletrantive, materialBar,
      materialAcceptPoint, materialTimeBar, materialRateOk, materialRateGood, materialRatGreat, materialRatePerfect,
      materialMultiplier, materialMultiplierBar, fileParticleCorrectRed, fileParticleCorrectGreen;
  eRef<eTextField> multiplierText;
  eRef<eTransform> multiplierTextXform;
  eRef<eMaterial> leftHand, rightHand, rightHandAlternative, leftHandAlternative, multiplierFrame, multiplierFill, bar,
      acceptPoint, timeBar;
  eRef<eParticleEmiter> particleRed, particleGreen;
  eRef<eTransform> particleXformRed, particleXformGreen;
  eArray<eMusicSymbol> symbols;
  float acceptX = 106.0f;
  float multiplierCounter = 0.0f;
  float gaugeScale = 0.75f;
  float scroll = 0.0f;
  float tempo = 0.15f;
  float barYPosition = 393.0f;
  float keyFlash[5] = {0, 0, 0, 0, 0};
  int rate = -1;
  float rateTimer = 0.0f;
  float rateSymbol = 0.0f;
  bool interfaceEnabled = false;
  bool autoUpdateTime = false;
  ePoint2 multiplierOffset{0.0f, 0.0f};
  ePoint2 multiplierSmallOffset{184.0f, -4.0f};

 protected:
  // Shared pieces of the three layouts.
  void use(eDrawContext* dc, eMaterial* m);
  void rect(eDrawContext* dc, eMaterial* m, float x, float y, float w, float h);
  void drawTimeBar(eDrawContext* dc, float y);
  void drawGauge(eDrawContext* dc);
  void drawRate(float x);
  void decayKeys();
};

class eMusicBoxBarPiano : public eMusicBoxBar {
 public:
  E_CLASS(eMusicBoxBarPiano)
  void begin(Actor* actor, State* state) override;
  void draw(eDrawContext* dc) override;
  void drawAcceptPoint(eDrawContext* dc) override;
  void drawItem(eDrawContext* dc, int x, int symbol) override;
  void drawButtons(eDrawContext* dc) override;

  float acceptX2 = 0.0f;  // the left hand's accept point
};

class eMusicBoxBarBanjo : public eMusicBoxBar {
 public:
  E_CLASS(eMusicBoxBarBanjo)
  void draw(eDrawContext* dc) override;
  void drawItem(eDrawContext* dc, int x, int symbol) override;
};

extern u32 eMusicBoxBar_ClassID, eMusicBoxBarPiano_ClassID, eMusicBoxBarBanjo_ClassID;
