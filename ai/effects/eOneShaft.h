// eOneShaft: one flickering electric beam from a moving start transform to a
// moving end transform or a fixed end point, with a copy of a particle
// emitter marking its end. Not a gadget: its owner (the beams gadget, the
// transforms explosion, the thrown stone) keeps it by counted reference and
// drives it, in frames of 1/30 s:
//
//   eRef<eOneShaft> beam = new eOneShaft;
//   beam->create(material, emitter, 20, group);   // group: identity world transform
//   beam->setStartPoint(hand);
//   beam->setEndXForm(target);                    // or setEndPoint(p)
//   beam->setTimeOut(10);                         // live for 10 frames
//   beam->update(dt);                             // every scene update
//
// Life: live while timeLeft > 0 (the strip fades from 1.0 to 1 - blendFactor),
// then five frames of after-glow (the end marker alone), then idle at -1000.
// An owner takes a beam with timeLeft <= -999 as free. A beam longer than
// 2000 is hidden for that frame but keeps living.
//
// The strip is a triangle mesh named "Shaft" in the owner's group, shaped at
// every draw by eShaftElectricityModyfier: two crossed ribbons of 2N vertices
// (N sample points, sample 0 at the end), jittered by the base's noise under
// a sine envelope that pins both ends, narrowing toward the end.
//
// A beam needs at least two sample points: create refuses fewer with a
// message and leaves the beam without a mesh; every later call then does
// nothing.
#pragma once
#include "engine/scene/eGroup.h"
#include "engine/scene/eTransform.h"
#include "foundation/eRefCounter.h"
#include "fx/effects/eElectricity.h"

class eMaterial;
class eParticleEmiter;

// The mesh's static bounds for a strip from a to b: the box of both points
// grown by margin on every side, the sphere around the box (radius -1 for an
// empty box).
void setSpanBounds(eGeometry* mesh, const ePoint3& a, const ePoint3& b, float margin);

// The current scene's node of that name when it is a group, else a new group
// of that name appended to the scene (null without a current scene); a
// lighting environment (eEnvironment) when `environment` is set.
eGroup* sceneGroup(const eString& name, bool environment = false);
// The beams' material: the bitmap through the resource cache, two-sided,
// additive, without mipmaps.
eRef<eMaterial> shaftMaterial(const eString& bitmap);
// A copy of the emitter archive's root, null when it holds no emitter.
eRef<eParticleEmiter> loadEmitter(const char* archive);

class eShaftElectricityModyfier : public eElectricityModyfier {
 public:
  ~eShaftElectricityModyfier() override;
  void evalState(eGeoSet* gs) override;
  // The positions and colours with the noise clock at `time` frames (what
  // evalState does with the scene's outer time).
  void evalBeam(eGeoSet* gs, float time);

  float alpha = 1.0f;
  float timeScale = 0.5f;
  bool invertAxis = false;
};

class eOneShaft : public eRefCounter {
 public:
  static constexpr float kHideLength = 2000.0f;
  static constexpr float kIdle = -1000.0f;

  eOneShaft() = default;
  ~eOneShaft() override;

  // False (with a message, nothing built) for fewer than 2 sample points.
  bool create(eMaterial* material, eParticleEmiter* emitter, int count, eGroup* group);
  void setStartPoint(eTransform* t) { startXForm = t; }
  void setEndXForm(eTransform* target);
  void setEndPoint(const ePoint3& p);
  void setTimeOut(float t);
  void setParticleScl(float s);
  void setBlendFactor(float f) { blendFactor = f; }
  void setTimeScale(float s);
  void invertAxis(bool on);
  void setRadius(float r);
  void setWidth(float w);
  void update(float dt);
  void restart();
  void calculateSphereBound(const ePoint3& a, const ePoint3& b);

  bool isFree() const { return timeLeft <= -999.0f; }

  eRef<eTriMesh> shaftMesh;
  eRef<eShaftElectricityModyfier> modifier;
  eTransform* startXForm = nullptr;  // not counted
  eTransform* endXForm = nullptr;    // not counted
  ePoint3 endPoint{0, 0, 0};
  float timeLeft = kIdle;
  float timeOut = 0.0f;
  eRef<eTransform> endNode;
  eRef<eParticleEmiter> endEmiter;
  eGroup* group = nullptr;  // not counted
  float blendFactor = 0.9f;

 private:
  void scaleEndNode(float s);
  void restartEmitter();
};
