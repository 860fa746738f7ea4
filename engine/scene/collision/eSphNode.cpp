#include "engine/scene/collision/eSphNode.h"

#include <ostream>

#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/eIsectAction.h"
#include "foundation/eArchive.h"

E_REGISTER(eSphNode, eGeometry, 0x101f34b);

eSphNode::eSphNode(const eString& name, eGroup* parent, float radius)
    : eGeometry(name, parent, nullptr), radius(radius) {
  setDrawPassMask(kDrawPass3);
  setNoCollisionFlags(0);
}

void eSphNode::serialize(eArchive& ar) {
  eGeometry::serialize(ar);
  ar << radius;
}

void eSphNode::dump(std::ostream& os, int indent) {
  os << eString::printf("%*s", indent, "") << "+ SphNode" << toString() << '\n' << "radius : " << radius << '\n';
  dumpShapeMaterial(os, material, indent);
}

int eSphNode::isect(eIsectAction& action) { return action.isectSphNode(this); }

void eSphNode::recomputeBoxBound() { boxBound = eBox3({-radius, -radius, -radius}, {radius, radius, radius}); }

void eSphNode::recomputeSphBound() { sphBound = eSphere({0, 0, 0}, radius); }

void eSphNode::setMaterial(eMaterial* m) { material = m; }
