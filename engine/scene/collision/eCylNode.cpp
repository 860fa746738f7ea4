#include "engine/scene/collision/eCylNode.h"

#include <cmath>
#include <ostream>

#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eIsectAction.h"
#include "foundation/eArchive.h"

E_REGISTER(eCylNode, eGeometry, 0x101f34a);

eCylNode::eCylNode(const eString& name, eGroup* parent, float radius, float height)
    : eGeometry(name, parent, nullptr), radius(radius), height(height) {
  setDrawPassMask(kDrawPass3);
  setNoCollisionFlags(0);
}

void eCylNode::serialize(eArchive& ar) {
  eGeometry::serialize(ar);
  ar << radius << height;
}

void eCylNode::dump(std::ostream& os, int indent) {
  os << eString::printf("%*s", indent, "") << "+ CylNode" << toString() << '\n'
     << "radius : " << radius << " height : " << height << '\n';
  dumpShapeMaterial(os, material, indent);
}

int eCylNode::isect(eIsectAction& action) { return action.isectCylNode(this); }

void eCylNode::recomputeBoxBound() { boxBound = eBox3({-radius, -radius, 0}, {radius, radius, height}); }

// Half the box's diagonal, from the radius and height as they are now.
void eCylNode::recomputeSphBound() {
  sphBound = eSphere({0, 0, height * 0.5f}, std::sqrt(2.0f * radius * radius + height * height * 0.25f));
}

void eCylNode::setMaterial(eMaterial* m) { material = m; }

eSphere sphereAroundBox(const eBox3& b) {
  if (b.isEmpty()) return {{0, 0, 0}, -1.0f};
  return {(b.min + b.max) * 0.5f, (b.max - b.min).length() * 0.5f};
}

void dumpShapeMaterial(std::ostream& os, const eMaterial* m, int indent) {
  if (m)
    m->dump(os, indent);
  else
    os << " NULL material \n";
}
