// Lights: scene nodes that an environment (eEnvironment) loads into the GX
// hardware light slots while it draws its subtree. An environment only holds
// references to them; the lights themselves sit anywhere in the tree and are
// placed by their nearest transform ancestor (a light without one is placed
// by the identity).
//
//   eOmniLight        a point light with distance attenuation; a light with
//                     range: it takes slots from 7 downwards.
//   eDirectionalLight a fixed direction, or from its target transform towards
//                     the light; an infinity light: slots 0 to 2.
//   eAmbientLight     black in its slot; only its ambient colour counts.
//
// Infinity lights write their ambient colour into _AmbLightTable[slot], which
// the draw context adds to the global ambient. Lights carry the draw-pass-3
// bit, so only the debug pass ever visits them. The slot policy is the
// environment's (eEnvironment.h).
//
//   eRef<eOmniLight> torch = new eOmniLight;
//   torch->position = ePoint3(0, 0, 200);
//   torch->attenuation[2] = 0.0001f;   // quadratic: falloff from 100 on
//   env->lights.add(torch.get());
#pragma once
#include "engine/scene/eTransform.h"
#include "foundation/ePoint.h"
#include "foundation/natives/Cell.h"

class eDrawContext;

class eLight : public eNode {
 public:
  E_CLASS(eLight)

  static int _InstanceCount;

  eLight();
  eLight(const eString& name, eGroup* parent);
  eLight(eLight& source, eCloner& cloner);
  ~eLight() override;

  // The abstract base is not copied: null.
  eObject* clone(eCloner& cloner) override;
  // The node, then the diffuse, ambient and specular colours.
  void serialize(eArchive& ar) override;
  void dump(std::ostream& os, int indent) override;

  // Directional and ambient lights; they fill the slots from 0 upwards.
  virtual bool isInfinity() const = 0;
  // Loads the light into GX light slot (0 … 7).
  virtual void apply(eDrawContext*, int) {}

  ePoint4 diffuse{1, 1, 1, 1};   // the colour loaded into the GX light
  ePoint4 ambient{1, 1, 1, 1};   // what an infinity light adds to the ambient
  ePoint4 specular{0, 0, 0, 0};  // kept and stored; no light uses it

 protected:
  // The world matrix of the nearest transform ancestor; identity without one.
  eMatrix4 placement();
  // Colour, position and attenuation into the slot; spot off.
  static void load(int slot, const ePoint4& colour, const ePoint3& eyePos, float k0, float k1, float k2);
};

class eOmniLight : public eLight {
 public:
  E_CLASS(eOmniLight)
  E_HANDLER()

  eOmniLight() = default;
  eOmniLight(eOmniLight& source, eCloner& cloner);

  eObject* clone(eCloner& cloner) override { return new eOmniLight(*this, cloner); }
  // The light's record, then the position and the three attenuation factors.
  void serialize(eArchive& ar) override;
  void dump(std::ostream& os, int indent) override;
  bool isInfinity() const override { return false; }
  void apply(eDrawContext* dc, int slot) override;

  // Script "setPosition": the point below top is the new position.
  Cell* setPositionT(Cell* top);

  ePoint3 position{0, 0, 0};  // in the frame of the nearest transform ancestor
  // Constant, linear and quadratic: attenuation 1 / (k0 + k1 d + k2 d²).
  float attenuation[3] = {1, 0, 0};
};

class eDirectionalLight : public eLight {
 public:
  E_CLASS(eDirectionalLight)

  enum : u32 { kEyeSpace = 0x10000 };  // node flag; apply does not read it

  eDirectionalLight() = default;
  eDirectionalLight(const eString& name, eGroup* parent) : eLight(name, parent) {}
  eDirectionalLight(eDirectionalLight& source, eCloner& cloner);

  eObject* clone(eCloner& cloner) override { return new eDirectionalLight(*this, cloner); }
  // The light's record, then the direction and the target reference.
  void serialize(eArchive& ar) override;
  void dump(std::ostream& os, int indent) override;
  bool isInfinity() const override { return true; }
  void apply(eDrawContext* dc, int slot) override;

  void setEyeSpaceMode(bool on) { setFlags(kEyeSpace, on); }

  // Towards the light, in the frame of the nearest transform ancestor; not
  // normalised. With a target, the direction runs from the target to the light.
  ePoint3 direction{1, 0, 0};
  eRef<eTransform> target;
};

class eAmbientLight : public eLight {
 public:
  E_CLASS(eAmbientLight)

  eAmbientLight() { diffuse = {0, 0, 0, 0}; }
  eAmbientLight(eAmbientLight& source, eCloner& cloner) : eLight(source, cloner) {}

  eObject* clone(eCloner& cloner) override { return new eAmbientLight(*this, cloner); }
  bool isInfinity() const override { return true; }
  void apply(eDrawContext* dc, int slot) override;
};

extern u32 eLight_ClassID, eDirectionalLight_ClassID, eOmniLight_ClassID, eAmbientLight_ClassID;

// The ambient colours of the infinity lights applied to slots 0 … 2.
extern ePoint4 _AmbLightTable[3];

// The light's visibility: its visibility controller at time 0, else its alpha.
// The lights never scale themselves by it; light controls of the game do.
float getMultiplier(eLight* light);
