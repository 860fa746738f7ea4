// The emitter shapes: how loud a sound on an emitter is (0 to 1) and where it
// is panned (-1 to 1) for the current listener (getPlayerAndObserver: the
// player's world position is where sounds are heard, the observer's world
// rotation gives the direction for panning).
//
//   eSndEmiterAmb   heard everywhere at full volume, centred
//   eSndEmiterOmni  full up to the inner radius, fading to nothing at the
//                   outer one; the radii are compared with twice the real
//                   distance (a radius of 100 reaches 50 units). The pan is
//                   the cube of the sideways part of the direction to the
//                   listener in the observer's frame, drawn to the centre
//                   below a (doubled) distance of 512.
//   eSndEmiterDir   computes as the omni shape; its two extra values are kept
//                   and archived only
//   eSndEmiterBox   full and centred inside the inner box, fading to nothing
//                   at the outer box along the nearest faces; nothing outside
//
// With mono output every shape reports pan 0. Without a listener only the
// ambient shape is audible.
#pragma once
#include "foundation/eQuat.h"
#include "sound/eSndEmiter.h"

class eSndEmiterAmb : public eSndEmiter {
 public:
  E_CLASS(eSndEmiterAmb)
  eSndEmiterAmb() = default;
  eSndEmiterAmb(eSndEmiterAmb& source, eCloner& cloner) : eSndEmiter(source, cloner) {}
  eObject* clone(eCloner& cloner) override { return new eSndEmiterAmb(*this, cloner); }
  bool calcParams(eSoundParams* out, float step, eTransform* actor) override;
};

class eSndEmiterOmni : public eSndEmiter {
 public:
  E_CLASS(eSndEmiterOmni)
  eSndEmiterOmni() = default;
  eSndEmiterOmni(float inner, float outer) : innerRadius(inner), outerRadius(outer) {}
  eSndEmiterOmni(eSndEmiterOmni& source, eCloner& cloner)
      : eSndEmiter(source, cloner), innerRadius(source.innerRadius), outerRadius(source.outerRadius) {}
  eObject* clone(eCloner& cloner) override { return new eSndEmiterOmni(*this, cloner); }
  void serialize(eArchive& ar) override;
  bool calcParams(eSoundParams* out, float step, eTransform* actor) override;

  void setRadiuses(float inner, float outer) {
    innerRadius = inner;
    outerRadius = outer;
  }

  float innerRadius = 1.0f;
  float outerRadius = 1.0f;
};

class eSndEmiterDir : public eSndEmiterOmni {
 public:
  E_CLASS(eSndEmiterDir)
  eSndEmiterDir() = default;
  eSndEmiterDir(eSndEmiterDir& source, eCloner& cloner)
      : eSndEmiterOmni(source, cloner), dirValue1(source.dirValue1), dirValue2(source.dirValue2) {}
  eObject* clone(eCloner& cloner) override { return new eSndEmiterDir(*this, cloner); }
  void serialize(eArchive& ar) override;

  float dirValue1 = 0.0f;
  float dirValue2 = 0.0f;
};

class eSndEmiterBox : public eSndEmiter {
 public:
  E_CLASS(eSndEmiterBox)
  eSndEmiterBox() = default;
  eSndEmiterBox(eSndEmiterBox& source, eCloner& cloner)
      : eSndEmiter(source, cloner), innerHalfExtents(source.innerHalfExtents), outerHalfExtents(source.outerHalfExtents) {}
  eObject* clone(eCloner& cloner) override { return new eSndEmiterBox(*this, cloner); }
  void serialize(eArchive& ar) override;
  bool calcParams(eSoundParams* out, float step, eTransform* actor) override;

  ePoint3 innerHalfExtents{1.0f, 1.0f, 1.0f};  // in the emitter's frame
  ePoint3 outerHalfExtents{2.0f, 2.0f, 2.0f};
};

// An oriented box: centre, full edge lengths along its own axes, rotation
// (taken as unit length).
struct eOBox3 {
  ePoint3 center;
  ePoint3 size;
  eQuat rotation;
};

class eObserver;

// The raw pan of a sound at source for a listener at listener: the direction
// from the sound to the listener, turned into the observer's frame (its
// world rotation undone; none without an observer) and made unit length,
// gives x; the pan is x cubed.
float listenerPan(const ePoint3& source, const ePoint3& listener, const eObserver* observer);

// The distance from a point to the box's surface: from outside, the length of
// the excess over the faces; from inside, the distance to the nearest face.
float eObox3_pointDist(const ePoint3& p, eOBox3& box);

// The scene's global ambient emitter: the node named "&SceneAmbSndEmtr" in
// n's subtree, else a new ambient emitter of that name made the first child
// of the current scene (which must exist).
eSndEmiter* getSceneGlobalAmbSoundEmiter(eNode* n);

extern u32 eSndEmiterAmb_ClassID;
extern u32 eSndEmiterOmni_ClassID;
extern u32 eSndEmiterDir_ClassID;
extern u32 eSndEmiterBox_ClassID;
