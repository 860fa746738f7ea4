// eShapeDrawing: the HUD item of the connect-the-dots game. A picture shows
// numbered dots; the player draws with the pointer from dot to dot and closes
// the figure at the first one. The dot due next catches the pencil within
// dotToleranceRadius texture pixels, the others within minDotToleranceRadius
// (0: never); the item raises "rightDotTouched" for each right dot and
// "allCompleted" when the figure is closed, then rates the drawing against
// the reference picture (getAvgOverlayFactor, getPixelDiffCount). The line
// is white on the reference and turns red up to ten icon pixels away.
//
//   gadget eShapeDrawing dots            // gameName "sketch", filePrefix "fig", shapeCount 2
//   dots.init(); dots.enableInterface(true); dots.showExample(); ... dots.hideExample()
//   when pad.jump() { dots.startDrawing() }
//   when dots.allCompleted() { dots.showCompletedShape(30); dots.nextShape() }
//
// Files of shape n (1 .. shapeCount) under "misc\<gameName>\": <prefix>n.bmp
// (the reference: 8-bit, 256 wide, at least 256 high), <prefix>n_dots.bmp
// (8-bit, textureWidth x textureHeight: every pixel not 0 is a dot, higher
// values first) and <prefix>n_completed.tga; markers under
// "menu\UserInterface\shapeDrawing\". begin loads them all and refuses a
// wrong set-up naming the file or property; a missing picture (the
// completed one, or a marker that is named) stops the game naming it. Only
// 256 x 256 textures are supported.
//
// Spaces: the pointer (0..1 over the screen) maps to u, v (0..1 over the
// drawing area drawPos, drawSize of the ORTHO_W x ORTHO_H frame); texture
// pixels are u x textureWidth; the icon is the reference reduced to 128 x 128.
// Nothing is drawn or updated before init (or restart) and enableInterface.
#pragma once
#include "foundation/eArray.h"
#include "foundation/eRef.h"
#include "foundation/eString.h"
#include "minigames/pointer/eBresenhamLine.h"
#include "minigames/pointer/eChunkPaletteLine.h"
#include "ui/hud/eDrawProxy.h"
#include "ui/hud/eUIItemBase.h"

class eBitmap;
class eMaterial;
class eTextField;
class eChunkPaletteTexEvaluator;
class eInterpolatedDrawingEvaluator;
class eShapeDrawingTexEvaluator;

class eShapeDrawing : public eUIItemBase, public eDrawProxyTarget {
 public:
  E_CLASS(eShapeDrawing)
  E_HANDLER()
  static constexpr int kIconSide = 128;

  struct eDotInfo {
    float x = 0.0f, y = 0.0f;  // texture pixels
    u8 value = 0;              // order key: higher first
    bool touched = false;
  };

  eShapeDrawing();
  ~eShapeDrawing() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override { eUIItemBase::end(actor, state); }
  void update(eAnimate* player) override;
  void restart() override;
  void draw(eDrawContext* dc) override;

  // The script's methods.
  void startDrawing();
  void breakDrawing();
  void suspendDrawing();
  void nextShape() { nextShape_(true); }
  void repeatShape() { nextShape_(false); }
  float getAvgOverlayFactor() { return avgOverlayFactor; }
  int getPixelDiffCount() { return pixelDiffCount; }
  void showExample();
  void hideExample();
  void showCompletedShape(float frames) { completedTimer = completedDuration = frames; }
  void enableInterface(bool on) { interfaceEnabled = on; }
  void init();
  float getPencilSpeed();
  bool isDrawing() { return drawing; }
  float getLineLength() { return lineLength; }

  int getNextDot(int i) const { return i < dots.length() - 1 ? i + 1 : 0; }
  // The pointer in drawing-area coordinates, clamped to [0, 1]; a side of
  // zero size maps to 0.
  ePoint2 pencil() const;
  // The distance, in icon pixels, from (128u, 128v) to the nearest icon pixel
  // at or above the threshold; 0 when there is none.
  float calcMinDist(float u, float v) const;
  // The same over a 128 x 128 icon (rows of 128) and threshold.
  static float minDistance(const u8* icon, int threshold, float u, float v);
  // The stroke colour at (u, v): 16 x the distance class (0 .. 15) + 15.
  int strokeColor(float u, float v) const;

  // What a 128 x 128 image (rows of 128 bytes) a scores against b: each set
  // pixel of a (value >= threshold) weighs its pairs with the set pixels of b
  // by the smallest squared distance so far in b's row order (10 at 0, down
  // to 0 from 25 on), over all pairs, / 10. Returns the factor and sets
  // `count` to a's set pixels; 0 when either image has none.
  static float calculateOverlayFactor(const u8* a, const u8* b, int threshold, int& count);
  // The same sum pair by pair, as it is defined (slow: for checks).
  static float calculateOverlayFactorPairs(const u8* a, const u8* b, int threshold, int& count);
  // The 128 x 128 icon of a reference picture (rows of 256): 2 x 2 means.
  static void reduceIcon(const u8* reference, u8* icon);
  // The dots of a width x height picture, highest value first.
  static void findDots(const u8* picture, int width, int height, eArray<eDotInfo>& dots);
  // Why the pictures of a shape cannot be used, naming the file; empty when
  // they can.
  static eString checkReference(const eBitmap* reference, const char* path);
  static eString checkDots(const eBitmap* dots, int width, int height, const char* path);

  // Properties.
  bool developerMode = false;
  int textureWidth = 256, textureHeight = 256;
  int dotToleranceRadius = 6;
  int minDotToleranceRadius = 0;
  float iconWidth = 32.0f, iconHeight = 32.0f;
  int hideFrequency = 3;
  float allPointsLifeTime = 500.0f;
  int tresholdPixelValue = 64;
  eString gameName, filePrefix, touchedTextureName, nextTextureName;
  ePoint2 drawPos{200.0f, 0.0f};
  ePoint2 drawSize{400.0f, 400.0f};
  int shapeCount = 0;

  // State.
  ePoint2 speedSamplePos{0.0f, 0.0f};
  float speedSampleRate = 0.2f;
  float speedSampleClock = 0.0f;
  bool interfaceEnabled = false;
  bool dotsHidden = false;
  int currentShape = 0;
  int nextDot = 0;
  int touchedCount = 0;
  float avgOverlayFactor = 0.0f;
  int pixelDiffCount = 0;
  eChunkPaletteLine chunkLine;
  eBresenhamLine strokeLine;
  eArray<eRef<eBresenhamLineSmoothed>> dotLines;
  bool drawing = false;
  eRef<eChunkPaletteTexEvaluator> chunkEvaluator;
  eRef<eInterpolatedDrawingEvaluator> strokeEvaluator;
  eArray<eRef<eShapeDrawingTexEvaluator>> dotEvaluators;
  float exampleFadeClock = 0.0f;
  float exampleOpacity = 1.0f;
  bool drawingEnabled = false;
  bool exampleFading = false;
  float completedTimer = -1.0f, completedDuration = 0.0f;
  float allPointsTimer = 0.0f;
  eArray<eDotInfo> dots;
  eDotInfo startPoint;
  eRef<eBitmap> chunkBitmap, strokeBitmap;
  eRef<eMaterial> chunkMaterial, strokeMaterial;
  eMaterial* exampleMaterial = nullptr;  // in shapeMaterials
  eBitmap* exampleBitmap = nullptr;      // in shapeBitmaps
  eArray<eRef<eMaterial>> shapeMaterials, iconMaterials, dotsMaterials, completedMaterials;
  eArray<eRef<eBitmap>> shapeBitmaps, iconBitmaps, dotsBitmaps, dotsDrawBitmaps;
  eRef<eMaterial> touchedMaterial, nextMaterial;
  eArray<eRef<eTransform>> dotNumberNodes;
  eArray<eRef<eTextField>> dotNumberTexts;
  ePoint2 lastPencil{0.0f, 0.0f};
  float lineLength = 0.0f;
  bool started = false;  // a shape has been started (init or restart) since begin

 private:
  void nextShape_(bool advance);
  void findDots();
  void complete();
  void wipeStrokes();
  void markerRect(eMaterial* m, float x, float y, float scale);
  static float pulseClock;
};

extern u32 eShapeDrawing_ClassID;
