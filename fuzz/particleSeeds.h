// The particle records as fuzz inputs: every effect of the test disc and one
// of each emitter shape, field and controller as archive roots, and the
// refused curve records as regression inputs. The particles target and the
// archive target both start from them.
#pragma once
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eArchive.h"
#include "foundation/tests/archive_bytes.h"
#include "fx/particles/tests/curveRecords.h"
#include "fuzz/harness.h"
#include "fx/ambient/eFlakes.h"
#include "tools/particleEffects.h"

namespace particleSeeds {

inline fuzz::Bytes archiveOf(eObject* root, int version = eScene::AR_VERSION_CURRENT) {
  eArchive ar;
  ar.saveBegin(version, false);
  ar.serializeObject(root);
  ar.saveClose();
  return fuzz::Bytes(ar.data(), ar.data() + ar.size());
}

// A root of class uid whose record starts with a curve (after eGlobalCtrl's
// time when `timed`): k keys, s segments, numKeys and a table length.
inline fuzz::Bytes curveRoot(u32 uid, bool timed, int k, int s, int numKeys, int tableLength) {
  ArBytes b;
  b.header(149, 1).object(uid);
  if (timed) b.f32(0);
  return curveRecords::linear(b, k, s, numKeys, tableLength).v;
}

inline void add(fuzz::Seeds& out) {
  fuzz::attempt([&] {
    for (const particleEffects::LevelEffect& e : particleEffects::kLevelEffects) {
      eRef<eNode> root = e.make();
      out.seed("particle-" + std::filesystem::path(e.path).stem().string(), archiveOf(root));
    }
    eRef<eNode> sparks = particleEffects::sparks();
    out.seed("particle-sparks", archiveOf(sparks));
    out.seed("particle-sparks-v70", archiveOf(sparks, 70));
    eRef<ePointEmiter> local = particleEffects::smoke();
    local->localSpace = true;
    out.seed("particle-local-smoke", archiveOf(local));
    for (eParticleEmiter* shape : std::initializer_list<eParticleEmiter*>{new eLineEmiter, new ePlaneEmiter, new eSphereEmiter}) {
      eRef<eParticleEmiter> e = shape;
      const eRef<eGroup> smoke = particleEffects::smoke();
      e->attachChild1(smoke->getIthChild(0));
      out.seed(std::string("particle-") + e->getType()->getName(), archiveOf(e));
    }
    for (eSnow* field : std::initializer_list<eSnow*>{new eForrestFlakes, new eBubbleFlakes, new ePlanktonFlakes, new eLavaFlakes}) {
      eRef<eSnow> f = field;
      f->setMaterial(particleEffects::untextured(eMaterial::TM_ADDITIVE));
      out.seed(std::string("particle-") + f->getType()->getName(), archiveOf(f));
    }
    const eRef<eGroup> smoke = particleEffects::smoke();
    eRef<eParticleSet> many = static_cast<eParticleSet*>(smoke->getIthChild(0));
    many->detach();
    many->rate = 1000, many->lifetime = 100, many->maxCount = 100000;
    out.regression("particle-set-past-the-table", archiveOf(many));
    eRef<eTriMesh> bare = new eTriMesh;
    out.regression("mesh-without-geo-set", archiveOf(bare));
    // A group written inside its parent's record that lists the parent back
    // as its child: read, the tree would loop.
    eRef<eGroup> loop = new eGroup("g", nullptr);
    new eGroup("c", loop);
    fuzz::Bytes looped = archiveOf(loop);
    looped.resize(looped.size() - 4);  // c's child count
    out.regression("group-listing-its-ancestor", ArBytes{looped}.u32(1).u32(2).v);
    delete new eScene;
  });
  // Curves refused naming archive and offset.
  out.regression("curve-segments-not-keys-less-one", curveRoot(eGlobalCtrl_ClassID, true, 3, 1, 3, 0));
  out.regression("curve-numkeys-past-the-keys", curveRoot(ePosCtrl_ClassID, false, 2, 1, 9, 0));
  out.regression("curve-negative-table", curveRoot(eRotCtrl_ClassID, false, 2, 1, 2, -1));
  out.regression("curve-table-past-the-end", curveRoot(eOscilationCtrl_ClassID, false, 2, 1, 2, 0x10000000));
}

}  // namespace particleSeeds
