#include "engine/render/eLight.h"

#include <cmath>
#include <ostream>

#include "engine/render/eDrawContext.h"
#include "foundation/eArchive.h"
#include "foundation/eCloner.h"
#include "foundation/natives/eEnumMsg.h"
#include "sdk/gx/gx.h"

E_REGISTER_FLAGS(eLight, eNode, 0x3454500, eTypeInfo::kAbstract);
E_REGISTER(eDirectionalLight, eLight, 0x3454501);
E_REGISTER(eOmniLight, eLight, 0x3454502);
E_REGISTER(eAmbientLight, eLight, 0x3454503);

int eLight::_InstanceCount = 0;
ePoint4 _AmbLightTable[3] = {};

namespace {

constexpr float kInfinity = 1e9f;  // how far away a directional light is placed

eString colourText(const ePoint4& c) { return eString::printf("(%g, %g, %g, %g)", c.x, c.y, c.z, c.w); }

void storeAmbient(int slot, const ePoint4& c) {
  if (slot >= 0 && slot < 3) _AmbLightTable[slot] = c;
}

}  // namespace

// ---- eLight ----

eLight::eLight() {
  ++_InstanceCount;
  flags |= kDrawPass3;
}

eLight::eLight(const eString& name, eGroup* parent) : eNode(name, parent) {
  ++_InstanceCount;
  setDrawPassMask(kDrawPass3);
}

eLight::eLight(eLight& source, eCloner& cloner)
    : eNode(source, cloner), diffuse(source.diffuse), ambient(source.ambient), specular(source.specular) {
  ++_InstanceCount;
}

eLight::~eLight() { --_InstanceCount; }

eObject* eLight::clone(eCloner&) { return nullptr; }

void eLight::serialize(eArchive& ar) {
  eNode::serialize(ar);
  ar << diffuse << ambient << specular;
}

void eLight::dump(std::ostream& os, int indent) {
  eNode::dump(os, indent);
  const eString pad = eString::printf("%*s", indent + 4, "");
  os << pad << "ambient:  " << colourText(ambient) << '\n'
     << pad << "diffuse:  " << colourText(diffuse) << '\n'
     << pad << "specular: " << colourText(specular) << '\n';
}

eMatrix4 eLight::placement() {
  eTransform* t = getParentTransform();
  return t ? t->getWorldSRP().toMatrix4() : eMatrix4(eCtorIDENTITY);
}

void eLight::load(int slot, const ePoint4& colour, const ePoint3& eyePos, float k0, float k1, float k2) {
  GXLightObj light{};
  GXInitLightColor(&light, toGXColor01(colour));
  GXInitLightPos(&light, eyePos.x, eyePos.y, eyePos.z);
  GXInitLightAttnK(&light, k0, k1, k2);
  GXInitLightSpot(&light, 90.0f, GX_SP_OFF);
  GXLoadLightObjImm(&light, static_cast<GXLightID>(1u << slot));
}

float getMultiplier(eLight* light) {
  eCtrl<float>* c = light->getVisCtrl();
  return c ? c->getValue(0.0f) : light->getAlpha();
}

// ---- eOmniLight ----

eOmniLight::eOmniLight(eOmniLight& source, eCloner& cloner) : eLight(source, cloner), position(source.position) {
  for (int i = 0; i < 3; ++i) attenuation[i] = source.attenuation[i];
}

void eOmniLight::serialize(eArchive& ar) {
  eLight::serialize(ar);
  ar << position << attenuation[0] << attenuation[1] << attenuation[2];
}

void eOmniLight::dump(std::ostream& os, int indent) {
  eLight::dump(os, indent);
  const eString pad = eString::printf("%*s", indent + 4, "");
  os << pad << "attenuation: c: " << attenuation[0] << " l: " << attenuation[1] << " q: " << attenuation[2] << '\n';
  if (attenuation[2] > 0.0f) os << pad << "far atten start radius: c: " << 1.0f / std::sqrt(attenuation[2]) << '\n';
}

void eOmniLight::apply(eDrawContext* dc, int slot) {
  const ePoint3 world = placement().xform43(position);
  const ePoint3 eye = dc->matrixStack.getView().xform43(world);
  load(slot, diffuse, eye, attenuation[0], attenuation[1], attenuation[2]);
}

Cell* eOmniLight::setPositionT(Cell* top) { return popCell(top, position); }

E_FEATURES(kOmniLightFeatures)
  E_STACK_PROC("setPosition", eOmniLight, setPositionT, T_VOID, T_PT3F),
E_FEATURES_END

// Every message, "enum" too, goes on to the node.
int eOmniLight::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) e->declare(kOmniLightFeatures);
  return eNode::handler(self, msg);
}

// ---- eDirectionalLight ----

eDirectionalLight::eDirectionalLight(eDirectionalLight& source, eCloner& cloner)
    : eLight(source, cloner), direction(source.direction), target(cloner.clone(source.target)) {}

void eDirectionalLight::serialize(eArchive& ar) {
  eLight::serialize(ar);
  ar << direction << target;
}

void eDirectionalLight::dump(std::ostream& os, int indent) {
  eLight::dump(os, indent);
  const eString pad = eString::printf("%*s", indent + 4, "");
  if (target)
    os << pad << "target = " << target->getName() << " / " << static_cast<const void*>(target.get()) << '\n';
  else
    os << pad << "target = null\n";
}

void eDirectionalLight::apply(eDrawContext* dc, int slot) {
  eTransform* p = getParentTransform();
  const eSRP world = p ? p->getWorldSRP() : eSRP(eCtorIDENTITY);
  const ePoint3 d = target ? world.position - target->getWorldSRP().position : world.rotation * direction;
  const ePoint3 e = dc->matrixStack.getView().xform33(d);
  storeAmbient(slot, ambient);
  load(slot, diffuse, e * kInfinity, 1.0f, 0.0f, 0.0f);
}

// ---- eAmbientLight ----

void eAmbientLight::apply(eDrawContext*, int slot) {
  storeAmbient(slot, ambient);
  load(slot, {0, 0, 0, 0}, {0, 0, 0}, 1.0f, 0.0f, 0.0f);
}
