// Three HUD items that show a value with a moving pointer, built from
// textured quads under the item root (pictures below "menu\UserInterface\"):
//
//   eUISpeedometer  a dial whose needle follows a count of the HUD manager,
//                   trembling a little at high values (the engine's shared
//                   eRnd draws), and a four-digit number drawn with
//                   theDigitsFont through an eDrawProxy
//   eUIAltimeter    a tall gauge whose pointer and scrolling bar rise with
//                   the value towards a red zone
//   eUIBalance      a straight scale whose pointer travels from a start mark
//                   as far as the end mark is away
//
// The speedometer's needle moves only when a count arrives (a maximum that
// truncates to 0 moves nothing), each time pointerDelayFactor of the way to
// its target; its digits change only through setCounter (0 .. 9999, other
// numbers ignored). The altimeter and balance change only through their
// procedures. The altimeter's setMax keeps the value (the pointer may stand
// beyond the red zone until the next setValue); the balance's clamps it.
#pragma once
#include "ui/hud/eDrawProxy.h"
#include "ui/hud/eUIItemBase.h"

class eUISpeedometer : public eUIItemBase, public eDrawProxyTarget {
 public:
  E_CLASS(eUISpeedometer)
  E_HANDLER()
  eUISpeedometer();
  ~eUISpeedometer() override;

  void begin(Actor* actor, State* state) override;
  void updateCount(float count, float max, int type) override;
  void draw(eDrawContext* dc) override;
  void setCounter(int n);
  int getCounter() { return counter; }
  // The needle's target for the value v of the range R (trembling included),
  // in units of 1/65536 turn.
  int targetAngle(float v, float R);
  // Where digit i (0 .. 3) starts for the node at x = px.
  float digitX(int i, float px) const { return px + digitsOffset.x + i * digitsSpacingX + (i >= 2 ? middleSpacingX : 0.0f); }

  eString filenameBody, filenameAxis, filenamePointer;
  ePoint2 sizeBody{128.0f, 128.0f}, sizeAxis{16.0f, 16.0f}, sizePointer{16.0f, 132.0f};
  ePoint2 digitsOffset{-25.0f, 4.0f};
  float digitsSpacingX = 14.0f, middleSpacingX = 1.0f;
  float angleMinSpeed = -105.0f, angleMaxSpeed = 105.0f;
  float manualMaxCount = 130.0f;
  float pointerDelayFactor = 0.2f;
  bool useManagerMaxCount = false, displayDigits = true;
  int counter = 0;
  eRef<eTriMesh> bodyMesh, axisMesh, pointerMesh;
  eRef<eTransform> axisNode, pointerNode;
};

class eUIAltimeter : public eUIItemBase {
 public:
  E_CLASS(eUIAltimeter)
  E_HANDLER()
  eUIAltimeter();
  ~eUIAltimeter() override;

  void begin(Actor* actor, State* state) override;
  void setValue(float v);
  void setMax(float m);
  float getValue() { return value; }
  float getMax() { return max; }
  void updatePointerPos();

  eString borderTextureName, pointerTextureName, barTextureName, wavesTextureName, redTextureName;
  bool horizontal = false;
  float barSizeX = 32, barSizeY = 260, borderSizeX = 36, borderSizeY = 260, pointerSizeX = 32, pointerSizeY = 16;
  float pointerOffsetX = 0, wavesSizeX = 128, wavesSizeY = 64, redSizeX = 128, redSizeY = 64, redPosY = 40;
  eRef<eTriMesh> barMesh, borderMesh, pointerMesh, wavesMesh, redMesh;
  eRef<eTransform> barNode, pointerNode, redNode, wavesNode;
  float value = 0.0f, max = 0.0f;
};

class eUIBalance : public eUIItemBase {
 public:
  E_CLASS(eUIBalance)
  E_HANDLER()
  eUIBalance();
  ~eUIBalance() override;

  void begin(Actor* actor, State* state) override;
  void setValue(float v);
  void setMax(float m);
  float getValue() { return value; }
  float getMax() { return max; }
  void incrementValue() { setValue(value + 1.0f); }
  void decrementValue() { setValue(value - 1.0f); }
  void updatePointerPos();

  eString borderTextureName, pointerTextureName, startPosTextureName, endPosTextureName, iconTextureName;
  ePoint2 borderSize{128.0f, 16.0f}, pointerSize{16.0f, 16.0f}, startPosSize{16.0f, 16.0f}, endPosSize{16.0f, 16.0f},
      iconSize{16.0f, 16.0f};
  ePoint2 pointerOffset{0, 0}, startPosOffset{0, 0}, endPosOffset{0, 0}, iconOffset{0, 0};
  bool horizontal = false, mirrored = false;
  float defaultMax = 100.0f;
  eRef<eTriMesh> borderMesh, pointerMesh, startPosMesh, endPosMesh, iconMesh;
  eRef<eTransform> borderNode, pointerNode, startPosNode, endPosNode, iconNode;
  float value = 0.0f, max = 0.0f;
};

extern u32 eUISpeedometer_ClassID, eUIAltimeter_ClassID, eUIBalance_ClassID;
