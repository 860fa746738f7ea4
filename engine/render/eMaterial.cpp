#include "engine/render/eMaterial.h"

#include <ostream>
#include <string>

#include "engine/render/eDrawContext.h"
#include "engine/scene/eNode.h"
#include "foundation/eArchive.h"
#include "foundation/errors.h"

E_REGISTER(eMaterial, eRefCounter, 0x1003);

int eMaterial::_InstanceCount = 0;

namespace {
const char* const kModeNames[4] = {"TM_OPAQUE", "TM_BLEND", "TM_ADDITIVE", "TM_<unknown>"};
}

eMaterial::eMaterial(eTexture* t) {
  ++_InstanceCount;
  if (t) maps.add(t);
  initialize();
}

eMaterial::eMaterial(const eMaterial& o)
    : eRefCounter(o),
      maps(o.maps),
      flags(o.flags),
      materialState(o.materialState),
      physic(o.physic),
      name(o.name),
      transpLayer(o.transpLayer),
      alphaRef(o.alphaRef) {
  ++_InstanceCount;
}

eMaterial::~eMaterial() {
  --_InstanceCount;
  eDrawContext::forgetFreed(this);
}

void eMaterial::serialize(eArchive& ar) {
  ar << maps << flags;
  serializeRefOrInline(ar, materialState, kVersionStateRef);
  ar << physic << name << transpLayer << alphaRef;
  if (ar.isLoading() && ar.getVersion() < kVersionAlphaTestedBlend && getTranspMode() == TM_BLEND &&
      isAlphaTestEnabled())
    setTranspMode(TM_OPAQUE);
}

eObject* eMaterial::clone(eCloner&) { return new eMaterial(*this); }

eString eMaterial::toString() const {
  eString s;
  if (isTwoSided()) s += "2sided ";
  if (isOnTopEnabled()) s += "onTop ";
  s += getNumMaps() && maps[0] ? maps[0]->toString() : eString("no texture");
  ePhysicProp p = physic;
  return s + p.toName();
}

void eMaterial::apply(eDrawContext*, int) { errorf("removed"); }

void eMaterial::unload() {
  for (eTexture* t : maps)
    if (t) t->unload();
}

void eMaterial::upload() {
  for (eTexture* t : maps)
    if (t) t->upload();
}

eString eMaterial::getMapName(int i) const { return maps[i] && maps[i]->bitmap ? maps[i]->bitmap->name : eString(); }

void eMaterial::setNumMaps(int n) {
  while (maps.length() > n) maps.pop();
  while (maps.length() < n) maps.add(nullptr);
}

void eMaterial::dump(std::ostream& os, int indent) const {
  const std::string pad(indent > 0 ? indent : 0, ' ');
  os << pad << " Material: " << static_cast<const void*>(this) << " / rc: " << getRefCount() << ": "
     << getNumMaps() << " maps, " << (isTwoSided() ? "2sided, " : "") << (isOnTopEnabled() ? "onTop, " : "")
     << (getTranspMode() ? "transparent, " : "") << (isAlphaTestEnabled() ? "alphaTest, " : "")
     << kModeNames[getTranspMode()] << ", transpLayer: " << transpLayer << ", ";
  ePhysicProp p = physic;
  os << *p.toName() << (materialState ? *materialState->toString() : "<no MS>") << "\n";
  if (!eisKeyToggled('T')) return;
  for (eTexture* t : maps) os << pad << "       " << (t ? *t->toString() : "<no texture>") << "\n";
}
