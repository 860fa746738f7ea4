// eSymbolStringManager: the HUD item of the falling symbol game. A column of
// symbols (shapes of eShapeType) slides down a vertical bar at `tempo` units
// a frame toward an accept point; the player draws the front one (the script
// checks the stroke with isSymbol and calls hideSymbol, which plays the good
// effect there). A symbol reaching the bottom undrawn drops off ("beginFalling")
// and falls, shrinking, into a fire ("symbolFallDown"); when none is left on
// the bar the item sends "allSymbolsFinished" and stops.
//
//   gadget eSymbolStringManager bar      // symbol1TextureName ... symbol11TextureName
//   bar.addSymbols(10); bar.start()
//   when pen.classified() { if (bar.isSymbol(shape)) bar.hideSymbol() }
//
// Geometry (height 64, maxSymbolsOnScreen 3): record k starts with its top at
// 128 - 64k - 130; maxSymbolsOnScreen + 1 records are on the bar; the front
// drops when its top reaches 192 and falls 5 units a drawn frame until
// screenPos.y + fireplacePosY. Symbols are drawn from the application's
// post-draw callbacks in the ORTHO_W x ORTHO_H frame; falling ones keep
// falling after stop, and stopAndHide hides them until restart.
// Shapes 0, 3, 8, 9 and 10 are never drawn on the bar.
#pragma once
#include "app/ePostDrawCallback.h"
#include "foundation/eArray.h"
#include "foundation/eRef.h"
#include "foundation/eString.h"
#include "ui/hud/eUIItemBase.h"

class eMaterial;
class eParticleEmiter;
class eTriMesh;

struct eSymbolInfo {
  enum { kWaiting = 0, kOnBar = 1, kFinished = 2, kFalling = 3 };
  int shape = 0;
  int state = kWaiting;
  float y = 0.0f;  // top in the 2D frame; while falling, less maxSymbolsOnScreen x height
  float scale = 1.0f;
};

class eSymbolStringManager : public eUIItemBase, public ePostDrawCallback {
 public:
  E_CLASS(eSymbolStringManager)
  E_HANDLER()
  static constexpr int kShapes = 11;

  eSymbolStringManager();
  ~eSymbolStringManager() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void update(eAnimate* player) override;
  void restart() override;
  void postDraw(eDrawContext* dc) override;

  // The script's methods.
  bool isSymbol(int shape);
  void hideSymbol();
  void dropSymbol();
  void start();
  void stop() { started = false; }
  void stopAndHide() { started = false, hidden = true; }
  void addSymbols(int n);
  int getNumSymbols() { return symbols.length(); }

  bool isSymbolForbidden(int shape) const;
  // The index of the front symbol (the first on the bar), or -1.
  int front() const;
  // A falling symbol's frame of fall; false when it reached the fire in this
  // frame (then it is finished).
  bool fall(eSymbolInfo& s, float step);
  // The scale a falling symbol is drawn at; a zero fall length or a shrink
  // past endSymbolScale is fatal.
  void shrink(eSymbolInfo& s);

  eArray<eSymbolInfo> symbols;
  eArray<int> forbiddenSymbols;
  bool started = false;
  eRef<eMaterial> symbolMaterials[kShapes];
  eRef<eMaterial> barMaterial, acceptPointMaterial;
  eRef<eParticleEmiter> fallDownParticle, goodParticle;
  eRef<eTransform> fallDownParticleNode, goodParticleNode;
  eRef<eTriMesh> barMesh, acceptPointMesh;
  eRef<eTransform> acceptPointNode;
  bool hidden = false;
  bool falling = false;
  float tempo = 1.5f;
  float width = 64.0f;
  float endSymbolScale = 0.5f;
  float height = 64.0f;
  float barWidth = 72.0f, barHeight = 72.0f;
  float fireplacePosY = 400.0f;
  float particleTime = 20.0f;
  float goodParticleScale = 1.0f, badParticleScale = 1.0f;
  int maxSymbolsOnScreen = 3;
  // Property n names the picture of shape n - 1.
  eString symbol1TextureName, symbol2TextureName, symbol3TextureName, symbol4TextureName, symbol5TextureName,
      symbol6TextureName, symbol7TextureName, symbol8TextureName, symbol9TextureName, symbol10TextureName,
      symbol11TextureName;
  const eString& symbolTextureName(int shape) const;
  eString barTextureName, acceptPointTextureName, fallDownParticleName, goodParticleName;

 protected:
  // One symbol's picture at (x, y), width x height times scale.
  virtual void drawSymbol(eDrawContext* dc, const eSymbolInfo& s, float x, float y, float scale);

 private:
  void nextShape(int i);
  bool registeredDraw = false;
};

extern u32 eSymbolStringManager_ClassID;
