#include "engine/scene/geometry/eGeometry.h"

#include <ostream>

#include "engine/render/eMaterial.h"
#include "engine/scene/eTransform.h"
#include "foundation/eArchive.h"

// Abstract: archives never make a bare geometry node.
constinit eTypeInfo eGeometry::_TypeInfo("eGeometry", 0x34567fd, &eNode::_TypeInfo, &eGeometry::newObject,
                                         &eGeometry::handler, eTypeInfo::kAbstract);
eObject* eGeometry::newObject() { return nullptr; }
u32 eGeometry_ClassID = eTypeInfo::registerTypeInfo(&eGeometry::_TypeInfo);

int eGeometry::_InstanceCount = 0;
bool eGeometry::_IsDumpBoxBoundEnabled = false;

eGeometry::eGeometry() { ++_InstanceCount; }

eGeometry::eGeometry(const eString& name, eGroup* parent, eMaterial* m) : eNode(name, parent) {
  ++_InstanceCount;
  setMaterial(m);
}

eGeometry::eGeometry(eGeometry& source, eCloner& cloner)
    : eNode(source, cloner), material(source.material), boxBound(source.boxBound) {
  ++_InstanceCount;
}

eGeometry::~eGeometry() { --_InstanceCount; }

void eGeometry::setMaterial(eMaterial* m) {
  if (hasFlags(kManualDrawPass)) return;
  const int pass = m && m->getTranspMode() != eMaterial::TM_OPAQUE ? 2 : 1;
  material = m;
  setDrawPassMask(kDrawPass1 << (pass - 1));
}

void eGeometry::dirtyBoxBound() {
  if (getFlags() & (kBoxBoundStatic | kBoxBoundDirty)) return;
  setFlags(kBoxBoundDirty, true);
  dirtySphBound();
}

const eBox3& eGeometry::cleanBoxBound() {
  if (isBoxBoundDirty()) {
    recomputeBoxBound();
    setFlags(kBoxBoundDirty, false);
  }
  return boxBound;
}

void eGeometry::extendParentBoxBound(eBox3& parentBox) { parentBox.extendBy(cleanBoxBound()); }

void eGeometry::placeALBox() {
  eTransform* t = getParentTransform();
  const eMatrix4 world = t ? t->getWorldSRP().toMatrix4() : eMatrix4(eCtorIDENTITY);
  eBox3 b;
  world.xform43(b, cleanBoxBound());
  alBox->set(b.min, b.max);
}

void eGeometry::update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) {
  eNode::update(anim, dt, time, parentSRP, parentMoved);
  if (parentSRP) setFlags(kMoved, true);
  if (!isCollide() || !hasFlags(kMoved)) return;
  setFlags(kMoved, false);
  if (alBox) placeALBox();
}

void eGeometry::restart(eAnimate* anim) {
  eNode::restart(anim);
  if (alBox) placeALBox();
}

void eGeometry::serialize(eArchive& ar) {
  eNode::serialize(ar);
  ar << material;
  if (ar.getVersion() >= kVersionBoxBound) {
    if (!ar.isLoading() && boxBound.isEmpty()) boxBound = kEmptyBox;
    ar << boxBound;
  } else {
    ar.discardObject();  // a record of older archives
  }
}

eString eGeometry::toString() const {
  return eNode::toString() + (hasFlags(kBoxBoundDirty) ? "BD/" : "__/") + (hasFlags(kBoxBoundStatic) ? "BS" : "__");
}

void eGeometry::dump(std::ostream& os, int indent) {
  if (_IsDumpBoxBoundEnabled || eisKeyToggled(0x22)) {
    os << eString::printf("%*s", indent, "") << "& Geometry" << toString() << '\n'
       << "         - boxBound: " << (hasFlags(kBoxBoundDirty) ? "D" : "_") << (hasFlags(kBoxBoundStatic) ? "S" : "_")
       << "   " << boxBound << '\n';
  }
  eNode::dump(os, indent);
}

void makeMaterialsTwoSided(eNode* root) {
  eArray<eNode*> found;
  collectNodesByNameStartsWith(found, root, eString(""), &eGeometry::_TypeInfo);
  for (eNode* n : found)
    if (eMaterial* m = static_cast<eGeometry*>(n)->getMaterial()) m->setTwoSided(true);
}
