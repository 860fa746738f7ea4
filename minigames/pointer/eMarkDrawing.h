// eMarkDrawing: the HUD item of the X-mark game. The script places X marks
// ("drawXMark"), the player rubs them out with the pointer between
// "startErasing" and "endErasing" (or draws between "startDrawing" and
// "endDrawing"), and "isMarkErased" says whether a mark is rubbed out far
// enough: fewer than erasingTreshold percent of its rectangle's mask pixels
// still at pixelTreshold or above.
//
// Two 256 x 256 layers take every stroke at the same pixels: the display
// layer (soft pen, the one shown, additively) and the mask layer (one-pixel
// pen at 255, never shown, the one counted). The drawing area is drawPos,
// drawSize of the ORTHO_W x ORTHO_H frame (default 640 x 480 from the top
// left, larger than the frame).
//
//   gadget eMarkDrawing marks
//   marks.drawXMark(100, 120); marks.startErasing()
//   if (marks.isMarkErased(100, 120)) ...
//
// Marks are keyed by the script's x, y truncated toward zero ((0, 0) when
// both are negative); a key never drawn counts as erased. "clear" and restart
// wipe both layers but keep the marks, which then count as erased.
#pragma once
#include "foundation/eArray.h"
#include "foundation/eRef.h"
#include "minigames/pointer/eBresenhamLine.h"
#include "minigames/pointer/eTextureDrawingTexEvaluator.h"
#include "ui/hud/eDrawProxy.h"
#include "ui/hud/eUIItemBase.h"

// An evaluator that records X marks: while tracking, every point it is given
// widens the current mark's rectangle (layer pixels, inclusive).
class eErasingEvaluator : public eTextureDrawingTexEvaluator {
 public:
  struct Mark {
    int keyX = 0, keyY = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
  };

  void setNewPoint(const ePoint2& p) override;
  // A new mark keyed (x, y), or (0, 0) when both are negative: an empty
  // rectangle, the previous point saved, tracking on.
  void beginMark(float x, float y);
  // The mark recorded, the previous point restored, tracking off.
  void finishMark();
  // No mark being built: key (0, 0), an empty rectangle, tracking off.
  void resetMark();
  // The segment from the previous point to p erased; nothing kept.
  void eraseTo(const ePoint2& p);
  // The first mark keyed (keyX, keyY): are fewer than percent % of its
  // rectangle's pixels (clipped to the layer) at pixelThreshold or above?
  // True for a key never drawn and for a rectangle wholly outside.
  bool isMarkErased(int keyX, int keyY, int pixelThreshold, int percentThreshold) const;

  bool isTracking = false;
  Mark currentMark;
  eArray<Mark> marks;
  ePoint2 savedPoint{0.0f, 0.0f};

 private:
  void emptyRectangle();
};

class eMarkDrawing : public eUIItemBase, public eDrawProxyTarget {
 public:
  E_CLASS(eMarkDrawing)
  E_HANDLER()
  static constexpr int kLayerSide = 256;

  eMarkDrawing();
  ~eMarkDrawing() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override { eUIItemBase::end(actor, state); }
  void update(eAnimate* player) override;
  void restart() override;
  void draw(eDrawContext* dc) override;

  // The script's methods.
  void startDrawing();
  void endDrawing() { isDrawing = false; }
  void clear();
  void startErasing();
  void endErasing() { isErasing = false; }
  void drawXMark(float x, float y);
  bool isMarkErased(float x, float y);
  Cell* drawXMarkT(Cell* top);
  Cell* isMarkErasedT(Cell* top);

  // The layer position of the pointer, and of a point of the 2D frame.
  ePoint2 pointerPosition() const;
  ePoint2 framePosition(float x, float y) const;

  ePoint2 drawPos{0.0f, 0.0f};
  ePoint2 drawSize{640.0f, 480.0f};
  float strokeLength = 20.0f;
  int pixelTreshold = 128;
  int erasingTreshold = 20;
  eBresenhamLineSmoothed displayLine;
  eBresenhamLine maskLine;
  bool isDrawing = false;
  bool isErasing = false;
  eRef<eErasingEvaluator> maskEvaluator, displayEvaluator;
  eRef<eBitmap> maskBitmap, displayBitmap;
  eRef<eMaterial> maskMaterial, displayMaterial;

 private:
  // f on both evaluators (mask first) inside both bitmaps' edits.
  template <class F>
  void onBoth(F&& f);
  // Every pixel of the display layer is 0 (transparent black), as the layer's
  // clears leave it: drawn additively, it would change no pixel.
  bool displayBlank = true;
};

extern u32 eMarkDrawing_ClassID;
