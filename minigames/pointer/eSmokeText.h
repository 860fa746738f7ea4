// eSmokeText: words written in smoke. Each word is a 280 x 210 picture
// ("menu\UserInterface\shapeRecognition\" + smokeFilePrefix + i + ".tga",
// word i numbered like eShapeType; word 3 has none) that, when the script
// says it, rises from (startPosX, startPosY) to (endPosX, endPosY) of the 2D
// frame over 150 frames, slow at first, growing from 0.1 to 1.6 times its
// size, and vanishes. Ten words can fly at once; an eleventh is dropped.
// The pictures hang in the HUD's common group.
//
//   gadget eSmokeText smoke
//   smoke.sayNextWord(1.0)      // the message: the circle's word flies
//
// The path is taken at restart (and reset); after end nothing is shown and
// saying a word does nothing.
#pragma once
#include "foundation/eArray.h"
#include "foundation/ePoint.h"
#include "foundation/eRef.h"
#include "foundation/eString.h"
#include "foundation/natives/Gadget.h"

class eGroup;
class eTransform;
class eTriMesh;

class eSmokeTextItem : public eRefCounter {
 public:
  // Its transform, the first child of group, holding a copy of every template.
  void create(eGroup* group, const eArray<eRef<eTriMesh>>& templates);
  // Every copy and the transform detached and released.
  void release();

  eArray<eRef<eTriMesh>> meshes;
  eRef<eTransform> xform;
  ePoint3 start{0, 0, 0}, end{0, 0, 0};
  float time = 0.0f;
  bool active = false;
};

class eSmokeText : public Gadget {
 public:
  E_CLASS(eSmokeText)
  E_HANDLER()
  static constexpr int kSlots = 10;
  static constexpr float kFlightFrames = 150.0f;

  eSmokeText();
  ~eSmokeText() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void restart() override;

  void sayNextWord(int word);
  void reset() { restart(); }

  eArray<eRef<eSmokeTextItem>> items;
  eArray<eRef<eTriMesh>> wordMeshes;
  eString smokeFilePrefix = "dymek";
  int meshCount = 11;
  float startPosX = 100.0f, startPosY = 350.0f;
  float endPosX = 700.0f, endPosY = -100.0f;
};

extern u32 eSmokeText_ClassID;
