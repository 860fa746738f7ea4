#include "game/levels/tests/levelKit.h"

#include <map>

#include "engine/scene/geometry/tests/geoKit.h"

namespace levelKit {

eMaterial* surface(u32 type) {
  static std::map<u32, eRef<eMaterial>> materials;
  eRef<eMaterial>& m = materials[type];
  if (!m) {
    m = new eMaterial;
    m->physicProp().surfaceType = type;
  }
  return m;
}

eTriMesh* mesh(eGroup* parent, const Tris& tris, eMaterial* material) {
  eRef<eGeoSet> gs = geoKit::geoSet(levelGeometry::corners(tris));
  gs->buildAB();
  eTriMesh* m = new eTriMesh;
  m->setGeoSet(gs);
  m->setMaterial(material);
  m->setNoCollisionFlags(0);
  m->attachTo(parent, -1);
  return m;
}

eGeoEdge* edges(eGroup* parent, const std::vector<ePoint3>& points) {
  eGeoEdge* e = levelGeometry::edges(points);
  e->attachTo(parent, -1);
  return e;
}

eTransform* collider(eScene* scene, const ePoint3& p, const ePoint3& min, const ePoint3& max) {
  eTransform* t = new eTransform("collider", scene);
  t->setNoCollisionFlags(0);
  t->setPos(p);
  const eSRP root(eCtorIDENTITY);
  t->update(nullptr, 0, 0, &root, false);
  new eALBox(t, eBox3(p + min, p + max));
  return t;
}

Level::Level() : scene(new eScene) {
  const ePoint3 lo(-kHalf, -kHalf, -400), hi(kHalf, kHalf, 600);
  for (int i = 0; i < kBays; ++i) {
    bay[i] = collider(scene, centre(static_cast<Bay>(i)), lo, hi);
    bay[i]->setName(eString::printf("bay%d", i));
  }
  eMaterial* normal = surface(ePhysicProp::NORMAL);
  const Tris floor = levelGeometry::floor();
  for (Bay b : {kFlat, kRamp30, kRamp40, kStep, kCorner, kCorridor, kPlatform, kWater, kClimb, kEarwalk})
    mesh(bay[b], floor, normal);

  mesh(bay[kRamp30], levelGeometry::ramp(30.0f), normal);
  mesh(bay[kRamp40], levelGeometry::ramp(40.0f), normal);
  mesh(bay[kStep], levelGeometry::step(), normal);
  mesh(bay[kCorner], levelGeometry::corner(), normal);

  mesh(bay[kLedge], levelGeometry::ledgeBlock(), normal);
  mesh(bay[kLedge], levelGeometry::ledgeFloor(), normal);
  ledgeEdge = edges(bay[kLedge], levelGeometry::ledgeLip());

  mesh(bay[kCorridor], levelGeometry::lowCeiling(), normal);

  platform = collider(scene, centre(kPlatform), {-110, -110, -30}, {110, 110, 30});
  platform->setName("platform");
  platformMesh = mesh(platform, levelGeometry::platformBlock(), normal);

  mesh(bay[kWater], flat(-200, -200, 200, 200, 60), surface(ePhysicProp::GIRAFFE_WATER));
  mesh(bay[kClimb], box({100, -200, 0}, {140, 200, 400}), surface(ePhysicProp::CLIMB));
  mesh(bay[kEarwalk], extrude({{-200, -200, 180}, {200, -200, 180}, {200, 0, 180}, {0, 200, 180}, {-200, 200, 180}},
                              {0, 0, 20}),
       surface(ePhysicProp::EARWALK));

  mesh(bay[kHurt], floor, surface(ePhysicProp::HURT_GROUND));
  mesh(bay[kHurt], box({100, 100, 0}, {160, 160, 200}), surface(ePhysicProp::HURT_OBJECT));

  mesh(bay[kPrecipice], flat(-kHalf, -kHalf, -100, kHalf, 0), normal);
  mesh(bay[kPrecipice], face({{-100, -kHalf, 0}, {-100, kHalf, 0}, {-100, kHalf, -300}, {-100, -kHalf, -300}},
                             {-101, 0, -100}),
       normal);
  mesh(bay[kPrecipice], flat(-100, -kHalf, kHalf, kHalf, -50), surface(ePhysicProp::PRECIPICE));
}

void Level::movePlatform(const ePoint3& offset) { platform->setPos(centre(kPlatform) + offset); }

}  // namespace levelKit
