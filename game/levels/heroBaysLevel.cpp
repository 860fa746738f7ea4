#include "game/levels/heroBaysLevel.h"

#include "engine/render/eEnvironment.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/geometry/eGeoEdge.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "game/levels/levelGeometry.h"

namespace heroBays {

namespace {

using levelGeometry::Tris;
using levelGeometry::proxy;

// One material per surface code, with the colour the surface is drawn in.
struct Surfaces {
  eRef<eMaterial> normal = make(ePhysicProp::NORMAL), ice = make(ePhysicProp::ICE);

  static eRef<eMaterial> make(u32 code) {
    eRef<eMaterial> m = new eMaterial;
    m->setTwoSided(true);
    m->physicProp().surfaceType = code;
    return m;
  }
};

constexpr eRGBAColor kGround{110, 140, 90, 255}, kSolid{150, 140, 130, 255}, kIceColour{190, 220, 240, 255};

void mesh(eGroup* parent, const char* name, const Tris& tris, eRGBAColor colour, eMaterial* material) {
  parent->attachChild1(storedMesh(name, levelGeometry::corners(tris), colour, material));
}

}  // namespace

eRef<eScene> level() {
  eCurrentSceneKeeper keep;
  eRef<eScene> scene = new eScene;
  // The level's environment holds the bays: the shell puts heroes only into
  // a level with a "global_env".
  eEnvironment* env = new eEnvironment("global_env");
  env->setName("global_env");
  scene->attachChild(env, -1);
  const Surfaces s;
  eTransform* bay[kBays] = {};
  for (int i = 0; i < kBays; ++i) {
    bay[i] = new eTransform(eString::printf("bay%d", i), env);
    bay[i]->setNoCollisionFlags(0);
    bay[i]->setPos({levelGeometry::kBaySize * static_cast<float>(i), 0, 0});
    if (i != kLedge && i != kIce) mesh(bay[i], "floor", levelGeometry::floor(), kGround, s.normal);
  }
  // Hero proxies face -y, the hero's forward, with no turn.
  proxy(bay[kStart], "zub01", eProxy::kHero, "scripts/hero.def", {0, -100, 0});
  proxy(bay[kStart], "zub02", eProxy::kHero, "scripts/hero.def", {0, 100, 0});

  mesh(bay[kRamp], "ramp", levelGeometry::ramp(30.0f), kSolid, s.normal);
  mesh(bay[kStep], "step", levelGeometry::step(), kSolid, s.normal);
  proxy(bay[kStep], "checkpoint01", eProxy::kObject, "scripts/checkpoint.def", {150, 0, 40});
  mesh(bay[kCorner], "corner", levelGeometry::corner(), kSolid, s.normal);

  mesh(bay[kLedge], "ledge", levelGeometry::ledgeBlock(), kSolid, s.normal);
  mesh(bay[kLedge], "floor", levelGeometry::ledgeFloor(), kGround, s.normal);
  eGeoEdge* lip = levelGeometry::edges(levelGeometry::ledgeLip());
  lip->setName("lip");
  bay[kLedge]->attachChild(lip, -1);

  mesh(bay[kCeiling], "ceiling", levelGeometry::lowCeiling(), kSolid, s.normal);

  eProxy* platform = proxy(bay[kPlatform], "platform", eProxy::kObject, "scripts/platform.def", {0, 0, 0});
  mesh(platform, "block", levelGeometry::platformBlock(), kSolid, s.normal);

  mesh(bay[kIce], "floor", levelGeometry::floor(), kIceColour, s.ice);
  // The stored world transforms (start points are read before any update),
  // then the boxes around them.
  const eSRP root(eCtorIDENTITY);
  const float h = levelGeometry::kHalf;
  for (eTransform* b : bay) {
    b->update(nullptr, 0, 0, &root, false);
    const ePoint3& centre = b->getWorldSRP().position;
    new eALBox(b, eBox3(centre + ePoint3(-h, -h, -400), centre + ePoint3(h, h, 600)));
  }
  return scene;
}

std::vector<u8> archive() { return sceneArchiveBytes(level()); }

}  // namespace heroBays
