// eSnow: a field of falling, swaying particles around the camera (snow in
// its own settings), placed in closed form every time it is drawn: no
// particle state lives between frames. Each record is a place in the field,
// a start height and a phase; every drawing places it from the draw time and
// the camera of the viewport being drawn, wraps it horizontally around the
// camera and fades it over its fall and towards the field's edges, so the
// wrap is never seen. A record is drawn as four particles.
//
// Records at or behind the camera plane are not drawn. With wrapScale 2 the
// particles stay fixed in the world while the camera moves; with 1 they move
// against it at its own speed. The flake fields (eFlakes.h) change the
// parameters, the sway, the colours, the sizes and the default material.
//
// Script: "hideSystem" fades the field out over 10 frames and then disables
// it; "showSystem" enables it and fades it in over 50. The option "-lqae"
// halves the record count of every field made after it, once per field.
//
//   snow->serialize(ar);   // the eGeometry record, then create(true)
//   scene->draw(dc, obs);  // each viewport places the field around its camera
#pragma once
#include "fx/particles/eParticleGeometry.h"

namespace host {
struct OptionTable;
}
class eSnow : public eParticleGeometry {
 public:
  E_CLASS(eSnow)
  // The command-line options the class claims.
  static const host::OptionTable& optionTable();
  E_HANDLER()

  // Set by "-lqae": every create halves the field's record count.
  static bool particleLowDetail;
  static constexpr float kStartIntensity = 1.0f;

  eSnow();
  // The geometry part; eSnow's defaults (not the source's); create(false).
  eSnow(eSnow& source, eCloner& cloner);

  eObject* clone(eCloner& cloner) override { return new eSnow(*this, cloner); }
  // Exactly the eGeometry record; then create(true) in both directions.
  void serialize(eArchive& ar) override;
  void update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) override {
    eParticleGeometry::update(anim, dt, time, parentSRP, parentMoved);
  }
  // Fades, places the field around the draw context's observer, draws.
  void innerDraw(eDrawContext* dc) override;

  // The sway offset of a group at a time (frames).
  virtual void ofsFunction(ePoint3& out, float time, int group);
  // Rebuilds records and particle arrays from the members.
  virtual void create(bool);
  // The class's default material (nothing in the game calls it).
  virtual void setUpMaterial();

  void initialize();
  // The per-draw placement (see the header).
  void prepare(eDrawContext* dc);

  eGeoArray<ePoint4> records;  // x, y in [0, 1), start height, phase
  int recordCount = 500;
  int groupSize = 100;
  float period = 120.0f;
  float acceleration = 0.0001f;
  float halfExtent = 2000.0f;
  float heightOffset = 0.0f;
  float wrapScale = 1.0f;
  float maxSpeed = 0.0045f;
  float intensity = kStartIntensity;
  float targetIntensity = kStartIntensity;

 protected:
  // A material over the image, additive or blended.
  void useMaterial(const char* path, bool tga, int transpMode);
  // Slot k of N: its colour and size, the position (1, 1, 1).
  void setSlot(int k, const ePoint4& colour, float size);
};

extern u32 eSnow_ClassID;
