#include "shell/dev/dumpInstanceCounts.h"

#include <iomanip>
#include <iostream>

#include "engine/anim/eBezierSplineNode.h"
#include "engine/anim/eCtrl.h"
#include "engine/anim/eKey.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eTexture.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eZone.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/eNode.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/eGeoSet.h"
#include "engine/scene/geometry/eMorpherMod.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eObject.h"
#include "fx/particles/eLinearCtrl.h"
#include "fx/particles/eParticleEmiter.h"
#include "fx/particles/eParticleSet.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/Gadget.h"

namespace {

void line(std::ostream& out, const char* name, int count) {
  out << std::setw(20) << name << "::IC: " << count << std::endl;
}

}  // namespace

void dumpInstanceCounts() {
  const struct {
    const char* name;
    int count;
  } rows[] = {
      {"Actor", Actor::_InstanceCount},
      {"Gadget", Gadget::_InstanceCount},
      {"State", eObject::_InstanceCount},
      {"e3fCtrl", e3fCtrl::_InstanceCount},
      {"eALBox", eALBox::_InstanceCount},
      {"eBezierSplineNode", eBezierSplineNode::_InstanceCount},
      {"eBitmap", eBitmap::_InstanceCount},
      {"eCtrlBase", eCtrlBase::_InstanceCount},
      {"eGeoSet", eGeoSet::_InstanceCount},
      {"eGroup", eGroup::_InstanceCount},
      {"eKeyBase", eKeyBase::_InstanceCount},
      {"eLinearCtrl", eLinearCtrl::_InstanceCount},
      {"eMaterial", eMaterial::_InstanceCount},
      {"eModifier", eObject::_InstanceCount},
      {"eMorpherMod", eMorpherMod::_InstanceCount},
      {"eNode", eNode::_InstanceCount},
      {"eObject", eObject::_InstanceCount},
      {"eParticleEmiter", eParticleEmiter::_InstanceCount},
      {"eParticleSet", eParticleSet::_InstanceCount},
      {"eTexture", eTexture::_InstanceCount},
      {"eTransform", eTransform::_InstanceCount},
      {"eTriMesh", eTriMesh::_InstanceCount},
      {"eZone", eZone::_InstanceCount},
  };
  for (const auto& row : rows) {
    line(std::clog, row.name, row.count);
    line(std::cout, row.name, row.count);
  }
}
