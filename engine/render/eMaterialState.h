// eMaterialState: the lighting description of a material: ambient, diffuse,
// emissive and specular colours, a shininess and the A3D flag, which says
// whether the scene's lights reach the surface.
#pragma once
#include <iosfwd>

#include "foundation/ePoint.h"
#include "foundation/eRefCounter.h"

class eMaterialState : public eRefCounter {
 public:
  E_CLASS(eMaterialState)

  static int _InstanceCount;

  // Archive versions that changed the record.
  static constexpr int kVersionEmissive = 113;
  static constexpr int kVersionShininess = 114;
  static constexpr int kVersionColours = 116;  // older ambient and diffuse are reset; the record was inline
  static constexpr int kVersionA3D = 118;

  eMaterialState() { ++_InstanceCount; }
  eMaterialState(const eMaterialState& o) : eRefCounter(o) { copyFrom(o), ++_InstanceCount; }
  ~eMaterialState() override;

  void serialize(eArchive& ar) override;
  eString toString() const override;
  virtual void dump(std::ostream& os, int indent) const;

  void setA3DEnabled(bool on) { a3d = on; }
  bool isA3DEnabled() const { return a3d; }
  // Equal emissive colour and A3D flag, and equal specular colour and
  // shininess unless both speculars are black. Ambient and diffuse do not count.
  bool equals(const eMaterialState* other) const;

  ePoint4 ambient{0.5f, 0.5f, 0.5f, 1.0f};
  ePoint4 diffuse{0.5f, 0.5f, 0.5f, 1.0f};
  ePoint4 emissive{0.0f, 0.0f, 0.0f, 1.0f};
  ePoint4 specular{0.0f, 0.0f, 0.0f, 1.0f};
  float shininess = 0.0f;
  bool a3d = true;

 private:
  void copyFrom(const eMaterialState& o) {
    ambient = o.ambient, diffuse = o.diffuse, emissive = o.emissive, specular = o.specular;
    shininess = o.shininess, a3d = o.a3d;
  }
};

extern u32 eMaterialState_ClassID;
