#include "minigames/vehicles/eDogCartSmycz.h"

#include <cstdio>

#include "engine/scene/content/eProxy.h"
#include "engine/scene/ePivot.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eFactory.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"

E_REGISTER(eDogCartSmycz, Gadget, 0x7062013);

E_FEATURES(kSmyczFeatures)
  E_SPROP("fxName", eDogCartSmycz, fxName, "DogCartSmycz2.ar"),
E_FEATURES_END

int eDogCartSmycz::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kSmyczFeatures, self, eObject::handler);
  return eObject::handler(self, msg);
}

void eDogCartSmycz::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eRef<eRefCounter> loaded = theFactory.clone(fxName, loadFxObjectProxy);
  eNode* fx = loaded && loaded->instanceOf(&eNode::_TypeInfo) ? static_cast<eNode*>(loaded.get()) : nullptr;
  if (!fx) error("'%s' not found in '%s'.", "+Point01", *fxName);
  for (int i = 0; i < kBones; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "+Point%02i", i + 1);
    auto* bone = static_cast<eTransform*>(findNodeByNameAndType(fx, eString(name), &eTransform::_TypeInfo));
    if (!bone) error("'%s' not found in '%s'.", name, *fxName);
    bone->setSRPCtrl(nullptr);
    _bones[i] = bone;
  }
  fx->setName(getName());
  // The bones live in world space: the pivot does not pass the cart's
  // transform on.
  ePivot* pivot = new ePivot;
  pivot->setFlags(ePivot::kSRPInheritance, false);
  pivot->attachChild(fx, -1);
  a->attachChild(pivot, -1);
}

void eDogCartSmycz::setupBones(const ePoint3* points, int) {
  auto unit = [](const ePoint3& v) { return v.length() > 0.0f ? v.normalize() : v; };
  ePoint3 ref(0, 1, 0);
  eQuat rot(0, 0, 0, 1);
  for (int i = 0; i < kBones; ++i) {
    if (i < kBones - 1) {
      const ePoint3 Z = unit(points[i + 1] - points[i]);
      const ePoint3 X = unit(ref ^ Z);
      const ePoint3 Y = unit(Z ^ X);
      const ePoint3 axes[3] = {X, Y, Z};
      eQuat_eCoords(rot, axes);
      ref = Y;
    }
    eSRP srp = _bones[i]->getLocalSRP();
    srp.rotation = rot;
    srp.position = points[i];
    _bones[i]->setLocalSRP(srp);
    _bones[i]->setWorldSRP(srp);
    _bones[i]->dirtySphBound();
  }
}
