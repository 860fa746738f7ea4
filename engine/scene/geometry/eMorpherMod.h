// eMorpherMod: the modifier that rewrites a mesh's positions and normals as a
// blend of two morph targets before each draw (faces, blinking). A controller
// picks the two targets and the factor; without one, or while it has nothing
// to play, the modifier blinks on its own between targets 0 and 1: a blink of
// 5 time units (factor sin(pi d / 5)) starts when its clock reaches the blink
// start, and the next one 30 to 60 units after the last ended. The clock
// counts scene time, once per drawn frame.
#pragma once
#include "engine/scene/geometry/eMultiBlockIndexCtrl.h"
#include "engine/scene/geometry/eModifier.h"
#include "foundation/eArray.h"
#include "foundation/eString.h"

class eMorpherTarget : public eRefCounter {
 public:
  E_CLASS(eMorpherTarget)

  eMorpherTarget() = default;
  eMorpherTarget(e3fXArray* positions, e3fXArray* normals) : normals(normals), positions(positions) {}
  // Normals, then positions, in the compact point-array form.
  void serialize(eArchive& ar) override;
  // o is a target whose normals and positions equal these within 1e-6.
  virtual bool equals(eObject* o);
  static bool equals(e3fXArray* a, e3fXArray* b);

  eRef<e3fXArray> normals;
  eRef<e3fXArray> positions;
  eString name;
};

class eMorpherMod : public eModifier {
 public:
  E_CLASS(eMorpherMod)

  // What the blink cycle reads of the frame: the current scene's player and
  // the draw context's frame number. The reader answers false while there is
  // no current scene; tests put a fake clock in its place and restore it.
  struct Clock {
    float outerTime;  // the scene player's outer time
    float delta;      // its last step
    int frame;        // the draw context's frame number
  };
  static bool readSceneClock(Clock& clock);
  static inline bool (*_ReadClock)(Clock& clock) = readSceneClock;
  static inline int _InstanceCount = 0;

  eMorpherMod() { ++_InstanceCount; }
  eMorpherMod(eMorpherMod& source, eCloner& cloner);
  ~eMorpherMod() override { --_InstanceCount; }
  // The same targets (shared), no controller, the cycle from its start.
  eObject* clone(eCloner& cloner) override;
  // The targets, then the controller inline (no class uid).
  void serialize(eArchive& ar) override;

  void evalState(eGeoSet* gs) override;
  void deindex(const eGeoArray<u16>* indices) override;

  // out = a + t (b - a) per point; exactly 0 or 1 copy a or b.
  static void lerp3fXArray(e3fXArray* out, e3fXArray* a, e3fXArray* b, float t);

  eArray<eRef<eMorpherTarget>> targets;
  eRef<eMultiBlockIndexCtrl> controller;
  float blinkStart = 60.0f;
  float clock = 0.0f;
  int lastFrame = -1;
  float lastTime = -1.0f;

 private:
  // The factor of the automatic cycle; false without a current scene.
  bool blink(float& f);
  bool warned = false;  // a bad target was reported
};

extern u32 eMorpherTarget_ClassID, eMorpherMod_ClassID;
