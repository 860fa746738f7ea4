// Builders of the collision-query tests: placed transforms, meshes from
// triangle lists, a querying box with its overlap list, and a node that
// records the touch messages it hears.
#pragma once
#include <string>
#include <vector>

#include "engine/render/eMaterial.h"
#include "engine/scene/eIsectAction.h"
#include "engine/scene/eTriMesh.h"
#include "engine/scene/tests/geoKit.h"
#include "foundation/eMsg.h"

namespace isectKit {

using Tri = std::vector<ePoint3>;  // three corners

// A transform under parent placed at srp (world = srp below an identity root).
inline eTransform* place(eGroup* parent, const eSRP& srp) {
  eTransform* t = new eTransform("t", parent);
  t->setLocalSRP(srp);
  const eSRP root(eCtorIDENTITY);
  t->update(nullptr, 0, 0, parent && parent->instanceOf(&eTransform::_TypeInfo)
                                ? &static_cast<eTransform*>(parent)->getWorldSRP()
                                : &root,
            false);
  return t;
}
inline eTransform* at(eGroup* parent, const ePoint3& p, float scale = 1.0f) {
  return place(parent, eSRP(eQuat(0, 0, 0, 1), p, scale));
}

// A colliding mesh of the triangles (corner lists) under parent, with its box
// tree; no broadphase box of its own.
inline eTriMesh* mesh(eGroup* parent, const std::vector<Tri>& tris, eMaterial* material = nullptr) {
  std::vector<ePoint3> points;
  for (const Tri& t : tris) points.insert(points.end(), t.begin(), t.end());
  eRef<eGeoSet> gs = geoKit::geoSet(points);
  gs->buildAB();
  eTriMesh* m = new eTriMesh;
  m->setGeoSet(gs);
  if (material) m->setMaterial(material);
  m->attachTo(parent, -1);
  return m;
}

// A square floor of two triangles at height z, half-size s, centred on (x, y).
inline std::vector<Tri> floor(float z, float s = 10.0f, float x = 0.0f, float y = 0.0f) {
  return {{{x - s, y - s, z}, {x + s, y - s, z}, {x + s, y + s, z}},
          {{x - s, y - s, z}, {x + s, y + s, z}, {x - s, y + s, z}}};
}

inline eMaterial* surface(u32 type) {
  eMaterial* m = new eMaterial;
  m->prop.surfaceType = type;
  return m;
}

// A broadphase box owned by node (the querying actor, or a collider).
inline eALBox* ownBox(eNode* node) {
  eALBox* b = new eALBox(eBox3({-1, -1, -1}, {1, 1, 1}));
  b->setOwner(node);
  node->setALBox(b);
  return b;
}
// Lists owner as overlapping the querying box.
inline void collide(eALBox* box, eNode* owner) { box->getOverlapList().add(owner); }

// A transform that records the touch messages it hears, with their senders.
class Listener : public eTransform {
 public:
  using eTransform::eTransform;
  int vhandler(eMsg* msg) override {
    if (msg->equals("touch") || msg->equals("untouch")) {
      heard.push_back(msg->equals("touch") ? "touch" : "untouch");
      return 0;
    }
    return eTransform::vhandler(msg);
  }
  std::vector<std::string> take() { return std::exchange(heard, {}); }
  std::vector<std::string> heard;
};

}  // namespace isectKit
