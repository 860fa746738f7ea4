// Builders of the collision-query tests: a scene whose broadphase lists the
// colliders near an asking actor, placed transforms, meshes from triangle
// lists, and an actor that records the touch messages it hears.
#pragma once
#include <string>
#include <vector>

#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eIsectAction.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/collision/tests/actorDouble.h"
#include "engine/scene/geometry/tests/geoKit.h"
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
  m->physicProp().surfaceType = type;
  return m;
}

// A broadphase box of node in the current scene, over centre +- half. An
// actor's box lists the boxes it overlaps, in the order they arrive.
inline eALBox* ownBox(eNode* node, const ePoint3& centre = {0, 0, 0}, float half = 1.0f) {
  const ePoint3 h(half, half, half);
  return new eALBox(node, eBox3(centre - h, centre + h));
}

// An actor that records the touch messages it hears and what they carry.
class Listener : public TestActor {
 public:
  Listener() = default;
  Listener(const char* name, eGroup* parent) {
    setName(name);
    if (parent) attachTo(parent, -1);
  }
  int vhandler(eMsg* msg) override {
    if (msg->equals("touch") || msg->equals("untouch")) {
      heard.push_back(msg->equals("touch") ? "touch" : "untouch");
      carried = static_cast<eRefMsg*>(msg)->getParam();
      return 0;
    }
    return TestActor::vhandler(msg);
  }
  std::vector<std::string> take() { return std::exchange(heard, {}); }
  std::vector<std::string> heard;
  eRefCounter* carried = nullptr;
};

// A scene with an asking actor whose box spans +-100 around the origin: every
// collider's box placed in it joins the asker's overlap list.
struct World {
  eRef<eScene> scene = new eScene;
  eRef<Listener> asker = new Listener("asker", nullptr);
  eALBox* box = ownBox(asker, {0, 0, 0}, 100.0f);

  // A collider: a transform placed at srp with a box of its own.
  eTransform* collider(const eSRP& srp) {
    eTransform* t = place(scene, srp);
    ownBox(t, srp.position);
    return t;
  }
  eTransform* collider(const ePoint3& p = {0, 0, 0}) { return collider(eSRP(eQuat(0, 0, 0, 1), p, 1.0f)); }
};

}  // namespace isectKit
