// eMarks: a fading ribbon behind a bone of its actor (weapon swings and
// other motion trails). While it emits it records bone 1's world transform
// once per scene update, at most numSegments records; eMarkModifier rebuilds
// the ribbon from them at every draw of the mesh: four sub-steps between
// consecutive records (position and scale linear, rotation slerped), the
// oldest end faded in, the newest faded out once emission stopped (unless
// animateTexCoord), every point faded by its age (full for blendOffset
// frames, then to 0 over blendTime). The ribbon is one strip of
// 8·numSegments vertices, bone side even, offset2 side odd; a trail of n
// records fills 8·(n−1)+2 of them and the rest collapse onto its last pair,
// transparent. The mesh lives under the scene's "$markGroup".
//
// "reset" starts a trail (records are taken from startFrame − dt/2 to
// endFrame + dt/2 frames after it), "stop" ends emission. The second bone is
// recorded but does not shape the ribbon; "makeInvisible" and "makeVisible"
// set a value that nothing reads.
//
//   gadget eMarks swing { bone1Name = "sword"  textureName = "fx\\trail.tga" }
//   swing.reset();
#pragma once
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/natives/Gadget.h"

class eMarks;
class eMaterial;
class eTransform;

class eMarkModifier : public eModifier {
 public:
  E_CLASS(eMarkModifier)

  struct Segment {
    ePoint3 pt1, pt2;
    eSRP bone;
    float stamp;
  };

  void evalState(eGeoSet* gs) override;
  void deindex(const eGeoArray<u16>*) override {}
  // The ribbon at draw time now with the scene step dt.
  void evalAt(eGeoSet* gs, float now, float dt);
  // Empties the records, keeping the capacity.
  void clear() {
    while (!segments.isEmpty()) segments.pop();
  }

  eArray<Segment> segments;  // capacity numSegments
  int capacity = 0;
  float innerAlpha = 1.0f, outerAlpha = 1.0f;
  eTriMesh* mesh = nullptr;  // not counted: the mesh holds the modifier
  ePoint3 offset2{0, -100, 0};
  eMarks* owner = nullptr;
  bool animateTexCoord = false;
  float blendOffset = 3.0f, blendTime = 4.0f;
};

class eMarks : public Gadget, public ePostUpdateCallback {
 public:
  E_CLASS(eMarks)
  E_HANDLER()

  static constexpr float kIdle = 1e9f;
  enum { TM_OPAQUE = 0, TM_BLEND = 1, TM_ADDITIVE = 2 };

  eMarks() = default;
  ~eMarks() override;
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;
  void postUpdate() override;

  bool isEmitting(float dt) const;
  ePoint3 getPt1() const;
  ePoint3 getPt2() const;
  eMaterial* createMaterial(const eString& name);
  void setTexture1();
  void setTexture2();
  // One post-update with the scene step dt at scene time now.
  void record(float dt, float now);

  eRef<eTriMesh> mesh;
  eRef<eMarkModifier> modifier;
  float time = kIdle;
  eRef<eMaterial> material1, material2;
  bool animateTexCoord = false;
  float startFrame = 0.0f, endFrame = 30.0f;
  float innerAlpha = 1.0f, outerAlpha = 1.0f;
  int blendMode = TM_ADDITIVE;
  ePoint3 offset2{0.0f, -100.0f, 0.0f};
  bool isActive = true;
  float blendOffset = 3.0f, blendTime = 4.0f;
  eTransform* bone1 = nullptr;
  eTransform* bone2 = nullptr;
  float visibility = 1.0f;

  // Read from the state at begin (these are the defaults without one).
  eString bone1Name = "<undefined bone1Name>";
  eString bone2Name;
  int numSegments = 20;
  eString textureName = "<unspecified textureName for gadget eMarks>";
  eString textureName2;

 private:
  eScene* registeredScene = nullptr;
};

extern u32 eMarks_ClassID, eMarkModifier_ClassID;
