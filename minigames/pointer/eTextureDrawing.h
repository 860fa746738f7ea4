// eTextureDrawing: the gadget with which a script lets the player draw one
// stroke with the pointer and asks what shape it was.
//
// Between "startDrawing" and "endDrawing" every update draws the pointer's
// path as a soft trail into a 256 x 256 drawing texture over the whole
// screen (shown from the application's post-draw callbacks) and keeps each
// position. "endDrawing(true)" rescales the stroke into a 32 x 32 image,
// hands it to the recogniser, sets exactly one shape status and sends
// "classified" to the actor; "endDrawing(false)" only wipes the trail. The
// gadget knows no buttons: the script decides when a stroke starts and ends.
//
//   gadget ePadGadget pad
//   gadget eTextureDrawing pen
//   when pad.jump() { pen.startDrawing() }          // A pressed
//   when pad.jumpUp() { pen.endDrawing(true) }      // A released
//   when pen.classified() { if (pen.isCircle) ... }
//
// States: idle (after begin, endDrawing, restart) and drawing. begin loads
// the network "Misc\nn.bin"; its failures are fatal. Before begin and after
// end the script's methods do nothing.
#pragma once
#include <memory>

#include "app/ePostDrawCallback.h"
#include "foundation/eArray.h"
#include "foundation/ePoint.h"
#include "foundation/eRef.h"
#include "foundation/natives/Gadget.h"
#include "minigames/pointer/eBresenhamLine.h"
#include "minigames/pointer/eShapeRecognition.h"

class eBitmap;
class eMaterial;
class eTextureDrawingTexEvaluator;

class eTextureDrawing : public Gadget, public ePostDrawCallback {
 public:
  E_CLASS(eTextureDrawing)
  E_HANDLER()
  static constexpr const char* kNetworkPath = "Misc\\nn.bin";
  static constexpr int kTrailSide = 256;

  eTextureDrawing();
  ~eTextureDrawing() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void update(eAnimate* player) override;
  void restart() override { isDrawing = false; }
  void postDraw(eDrawContext* dc) override;

  // The script's methods.
  void startDrawing();
  void endDrawing(bool classify);
  float getLineLength() { return lineLength; }

  // The stroke's points rescaled in place (the larger side of their box to
  // 80 % of the image, or the whole image for a stroke as large as the
  // screen; centred, aspect kept) and drawn as one-pixel lines through the
  // evaluator. Points that all coincide draw nothing.
  static void rescaleBitmap(eArray<ePoint2>& points, eTextureDrawingTexEvaluator& evaluator);
  void rescaleBitmap() { rescaleBitmap(strokePoints, *shapeEvaluator); }
  // Centres the drawn image in place, copies it into `copy` and returns the
  // box ratio as an int (toward zero, saturated: a flat box gives the
  // largest int, an empty one the smallest).
  static int centreAndCopy(eShapeRecognition& recognizer, eBitmap* image, eBitmap* copy);

  eBresenhamLineSmoothed trailLine;
  eBresenhamLine shapeLine;
  bool isDrawing = false;
  eRef<eTextureDrawingTexEvaluator> trailEvaluator;
  eRef<eTextureDrawingTexEvaluator> shapeEvaluator;
  eRef<eBitmap> trailBitmap;
  eRef<eBitmap> shapeBitmap;
  eRef<eBitmap> shapeCopyBitmap;
  eRef<eMaterial> trailMaterial, shapeMaterial, shapeCopyMaterial;
  std::unique_ptr<eShapeRecognition> recognizer;
  eArray<ePoint2> strokePoints;  // screen-normalised
  float lineLength = 0.0f;
  // In eShapeType's order of statuses: see shapeFlag().
  bool isCircle = false, isQuad = false, isTriangle = false, isOther = false, isSlash = false,
       isBackslash = false, isHourglass = false, isV = false, isWigwam = false, isHorizontal = false,
       isVertical = false;
  ePoint2 lastCursorPos{0, 0};

  // The flag of a shape type.
  bool& shapeFlag(eShapeType t);

 private:
  void classifyStroke();
  bool registered = false;
};

extern u32 eTextureDrawing_ClassID;
