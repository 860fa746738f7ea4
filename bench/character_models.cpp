// Drawing a crowd of characters that share one model: 50 actors made by one
// model set, each with its own model cache over a skinned 40-bone model (a
// body of 40 segments skinned to a chain of keyed bones, and a blended cape
// on the root), drawn in both passes at 640 x 480. Per frame every actor's
// player advances, its cache rebuilds its 41 matrices once, skins the body
// and draws the opaque group in pass 1 and the blended group in pass 2 (the
// scene's own update and draw).
// "actors/s" counts actor frames; beside it the bytes one actor adds (cache,
// matrices, proxy) and the bytes of the shared model (records, controllers
// and geometry are counted by their records and arrays).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/anim/eLeafCtrl.h"
#include "engine/anim/eSRPCombineCtrl.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/render/ngl.h"
#include "engine/scene/eScene.h"
#include "engine/render/tests/roomKit.h"
#include "foundation/platform/demoInit.h"
#include "script/model/eModelCache.h"
#include "script/model/eModelMgr.h"
#include "script/runtime/Actor.h"
#include "sdk/host/host.h"
#include "sdk/os/os.h"

namespace {

constexpr int kBones = 40;
constexpr int kActors = 50;

// A bone swaying about x over a 30-frame loop.
eCtrl<eSRP>* sway(int bone) {
  auto* rot = new eLeafCtrl<eRotationKey>;
  rot->oorBefore = rot->oorAfter = OOR_CYCLE;
  for (int k = 0; k <= 3; ++k) {
    const float a = 0.04f * std::sin(float(k + bone));
    const eQuat q(std::sin(a), 0, 0, std::cos(a));
    rot->keys.add(eRotationKey(10.0f * float(k), q, q, q));
  }
  auto* pos = new eLeafCtrl<ePoint3Key>;
  pos->constValue = {0, 0, bone ? 4.0f : 0.0f};
  auto* c = new eSRPCombineCtrl;
  c->rotCtrl = rot;
  c->posCtrl = pos;
  return c;
}

eRef<eModel> buildModel() {
  eRef<ePivot> root = new ePivot("root", nullptr);
  root->getPlayer().addTrack(new eTrack("walk", 0, 30, REPEAT));
  std::vector<eTransform*> bones;
  eGroup* at = root;
  for (int b = 0; b < kBones; ++b) {
    eTransform* t = new eTransform("bone", at);
    t->setSRPCtrl(sway(b));
    bones.push_back(t);
    at = t;
  }
  std::vector<roomKit::Quad> faces;
  for (int b = 0; b < kBones; ++b) {
    const float z = 4.0f * float(b);
    faces.push_back({{-6, 0, z}, {12, 0, 0}, {0, 0, 4}});
  }
  eTriMesh* body = roomKit::mesh("body", root, roomKit::material(false), faces, {180, 90, 60, 255});
  ePhyTriMesh* skin = new ePhyTriMesh(body);
  for (eTransform* b : bones) skin->getBones().add({b, eMatrix4(eCtorIDENTITY)});
  eGeoSet* gs = body->getGeoSet();
  const int n = gs->getNumVerts();
  auto* v = new eGeoArray<ePhyVertex>(n);
  auto* points = new e3fXArray(n);
  auto* normals = new e3fXArray(n);
  for (int i = 0; i < n; ++i) {
    const u8 b = u8(i / 4), c = u8(std::min(kBones - 1, i / 4 + 1));
    v->data[i] = {{b, c, 0}, 2, {0.5f, 0.5f, 0}};
    points->data[i] = gs->getPointArray()->data[i];
    normals->data[i] = gs->getNormalArray()->data[i];
  }
  skin->setSkinData(v, points, normals);
  skin->handSkinDataTo(gs);
  body->setModifier(skin);
  roomKit::mesh("cape", root, roomKit::material(false, eMaterial::TM_BLEND),
                {{{-10, -4, 20}, {20, 0, 0}, {0, 0, 100}}}, {60, 90, 200, 140});
  eRef<eModel> m = new eModel;
  m->build("crowd", nullptr, root);
  return m;
}

long modelBytes(eModel* m) {
  long bytes = sizeof(eModel) + m->xforms.length() * long(sizeof(eModelXform) + sizeof(eString)) +
               m->meshes.length() * long(sizeof(eModelMesh) + sizeof(eString));
  for (const eModelMesh& mesh : m->meshes) bytes += mesh.geoSet->computeSize();
  return bytes;
}

void BM_CrowdFrame(benchmark::State& st) {
  host::reset();
  host::ScopedOSMemory memory;
  DEMOInitCW(nullptr);
  drawInit();
  {
    eDrawContext dc;
    eRef<eModelSet> set = new eModelSet;
    set->name = "crowd";
    set->models.add(buildModel());
    set->maxXforms = set->models[0]->xforms.length();
    theModelMgr.sets.add(set);
    theModelMgr.compile();
    eRef<eScene> scene = new eScene;
    eRef<eObserver> obs = new eObserver;  // at the origin, looking along +y
    std::vector<Actor*> actors;
    for (int i = 0; i < kActors; ++i) {
      Actor* a = set->factory();
      a->setSRPCtrl(nullptr);
      a->setPos({float(i % 10) * 40 - 180, 500 + float(i / 10) * 60, -60});
      a->getPlayer().play(0, 0, float(i % 30), 0);
      scene->attachChild(a, -1);
      actors.push_back(a);
    }
    for (auto _ : st) {
      scene->update(1, 0);
      scene->draw(&dc, obs);
      GXCopyDisp(DEMOGetCurrentBuffer(), GX_TRUE);
      GXDrawDone();
    }
    st.counters["actors/s"] = benchmark::Counter(double(st.iterations()) * kActors, benchmark::Counter::kIsRate);
    eModelCache* c = actors[0]->modelCache;
    st.counters["bytes/actor"] = double(sizeof(Actor) + sizeof(eModelCache) + sizeof(eModelProxy) +
                                        c->numXforms * (sizeof(eMatrix4) + sizeof(float)));
    st.counters["bytes/model"] = double(modelBytes(set->models[0]));
    scene = nullptr;
    theModelMgr.purge();
  }
  host::reset();
}
BENCHMARK(BM_CrowdFrame)->Unit(benchmark::kMillisecond);

}  // namespace
