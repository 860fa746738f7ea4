#include "ai/navigation/eNaviWorld.h"

#include <iostream>

#include "ai/navigation/naviInternal.h"
#include "engine/scene/eGroup.h"
#include "foundation/console.h"
#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "sdk/host/options.h"

E_REGISTER(eNaviWorld, Gadget, 0x6021314);

eNaviWorld theNaviWorld;
bool eNaviWorld::_CheckDistToCollision = false;

naviRecordContext& naviRecordContext::current() {
  static naviRecordContext context;
  return context;
}

void navi::onceNoIntersect(const eNaviLine& along, const eNaviLine& limit, bool start, const char* file, int line) {
  static bool printed[2] = {};
  if (std::exchange(printed[start ? 0 : 1], true)) return;
  std::cout << ered << "_bl = " << limit.a << " " << limit.b << " " << limit.d << " edge = " << along.a << " "
            << along.b << " " << along.d << eendl;
  char text[256];
  std::snprintf(text, sizeof text, start ? "%s(%i): eBoundary::moveTo: no ib intersect\n" : "%s(%i): no ie intersect\n",
                file, line);
  std::cout << text << enormal;
}

E_FEATURES(kNaviWorldFeatures)
  E_STACK_PROC("setPassage", eNaviWorld, setPassageT, T_VOID, T_INT, T_BOOL),
  E_SIMPLE_PROC("setMoveToBoundaryBitsBC", eNaviWorld, setMoveToBoundaryBitsBC),
  E_SIMPLE_PROC("setGenWaypointBitsBC", eNaviWorld, setGenWaypointBitsBC),
E_FEATURES_END

namespace {
constexpr host::Option kNaviWorldOptions[] = {
    {"-n2c", false, "report how far the navigation meshes lie above the collision ground"},
};
constexpr host::OptionTable kNaviWorldOptionTable{"eNaviWorld", kNaviWorldOptions};
}  // namespace

const host::OptionTable& eNaviWorld::optionTable() { return kNaviWorldOptionTable; }

int eNaviWorld::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kNaviWorldFeatures, self, Gadget::handler);
  if (optionOf(msg, kNaviWorldOptionTable)) {
    _CheckDistToCollision = true;
    return 1;
  }
  return eObject::handler(self, msg);
}

eNaviWorld::eNaviWorld() {
  setName(eString("theNaviWorld"));
  if (this == &theNaviWorld) mkRef();  // the static object is never freed
}

eNaviWorld::~eNaviWorld() = default;

void eNaviWorld::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  scene = eScene::current();
  if (scene) scene->addPostUpdateCallback(this);
}

void eNaviWorld::end(Actor* a, State* s) {
  if (scene) scene->removePostUpdateCallback(this);
  scene = nullptr;
  freeMeshes();
  Gadget::end(a, s);
}

void eNaviWorld::freeMeshes() {
  meshes.clear();
  build = Build{};
  group = nullptr;
}

void eNaviWorld::restart() { setDefaultNaviTableSettings(); }

void eNaviWorld::postUpdate() { frameValue = 0; }

void eNaviWorld::setDefaultNaviTableSettings() {
  _currentNaviTable = -1;
  genWaypointBits = 0;
  moveToBoundaryBits = 6;
}

// ---- Cache ----

void eNaviWorld::serialize(eArchive& ar) {
  u8 version = kVersion;
  ar << version;
  if (ar.isLoading() && version != kVersion)
    errorf("'%s' - wrong version %i (current version is %i).\nPlease rebuild this file using the latest pc version of "
           "the game.\n",
           ar.getName(), version, kVersion);
  u32 tables = static_cast<u32>(numNaviTables);
  ar << tables;
  if (ar.isLoading() && tables > static_cast<u32>(eNaviMesh::kMaxTables))
    errorf("'%s' - too many naviTables (%u, MAX_NAVI_TABLES=%i).\nPlease upgrade your game.\n", ar.getName(), tables,
           eNaviMesh::kMaxTables);
  u32 n = static_cast<u32>(meshes.size());
  ar << n;
  if (!ar.isLoading()) {
    const naviRecordScope scope(numNaviTables, static_cast<int>(n));
    for (eRef<eNaviMesh>& m : meshes) {
      eNaviMesh* p = m.get();
      ar.serializeObject(p);
    }
    return;
  }
  // A mesh is at least its tag.
  ar.checkCount(n, 4);
  numNaviTables = static_cast<int>(tables);
  meshes.clear();
  const naviRecordScope scope(numNaviTables, static_cast<int>(n));
  for (u32 i = 0; i < n; ++i) {
    eNaviMesh* m = nullptr;
    ar.serializeObject(m);
    if (!m) ar.broken("navigation mesh %u is null.", i);
    for (const eRef<eNaviMesh>& other : meshes)
      if (other.get() == m) ar.broken("navigation mesh %u is listed twice.", i);
    meshes.push_back(m);
  }
  // Targets name a triangle of a listed mesh.
  for (const eRef<eNaviMesh>& m : meshes) {
    for (const eNaviPortal& p : m->portals)
      if (p.targetTri >= meshes[p.targetMesh]->getTriCount())
        ar.broken("navigation mesh '%s': portal target triangle %i of mesh %i.", *m->getName(), p.targetTri,
                  p.targetMesh);
    for (const eNaviSpring& s : m->springs)
      if (s.targetTri >= meshes[s.targetMesh]->getTriCount())
        ar.broken("navigation mesh '%s': spring target triangle %i of mesh %i.", *m->getName(), s.targetTri,
                  s.targetMesh);
  }
}

eString eNaviWorld::cachePath(const eString& level) { return eFS::getBuildPath() + "naviMeshes/" + level + kCacheExt; }

void eNaviWorld::loadCache(const char* name) {
  eArchive ar;
  ar.load(name);
  ar.loadBegin(139, 149, false);
  serialize(ar);
  ar.loadClose();
  eGroup* g = createNaviWorldGroup();
  for (eRef<eNaviMesh>& m : meshes) m->attachTo(g, -1);
}

eGroup* eNaviWorld::createNaviWorldGroup() {
  if (group) return group;
  group = new eGroup(eString(kGroupName), nullptr);
  group->setFlags(eNode::kVisible | eNode::kUpdated, false);
  if (eScene* s = eScene::current()) group->attachTo(s, -1);
  return group;
}

// ---- Queries ----

int eNaviWorld::queryPassages(bool openFirstPassage) const {
  const int passages = _currentNaviTable >= 0 ? _currentNaviTable : (openFirstPassage ? 1 : 0) | moveToBoundaryBits;
  return passages & (numNaviTables - 1);
}

eNaviInfo eNaviWorld::testGround(bool& onGround, const ePoint3& p, bool tall) {
  ePoint3 q;
  const eNaviInfo info = moveToBoundary(q, p, true, false);
  if (!info.mesh) {
    onGround = false;
    return info;
  }
  const float dz = info.mesh->tris[info.tri].surface == naviSurface::kWater ? 0.0f : std::fabs(q.z - p.z);
  onGround = dz < (tall ? 90.0f : 16.0f) && dist2D(p, q) < 400.0f;
  return info;
}

eNaviInfo eNaviWorld::moveToBoundary(ePoint3& out, ePoint3 p, bool openFirstPassage, bool simpleEdges) {
  return moveToBoundaryS(out, p, queryPassages(openFirstPassage), simpleEdges);
}

eNaviInfo eNaviWorld::moveToBoundaryS(ePoint3& out, ePoint3 p, int passages, bool simpleEdges) {
  eNaviInfo info = moveToBoundaryLogS(out, p, passages, simpleEdges);
  if (info.mesh || meshes.empty()) return info;
  static bool printed = false;
  if (!std::exchange(printed, true))
    std::cout << "E_ONCE: NW::moveToBoundaryS(): point outside tree - using linear version (in @ " << p << ")."
              << eendl;
  return moveToBoundaryLinS(out, p, passages, simpleEdges);
}

namespace {

template <class Search>
eNaviInfo searchMeshes(const std::vector<eRef<eNaviMesh>>& meshes, ePoint3& out, const ePoint3& p, Search&& search) {
  eNaviInfo info;
  eMoveToBoundaryScore best;
  out = p;
  for (const eRef<eNaviMesh>& m : meshes) {
    if (m->bitMask == 0) continue;
    ePoint3 q;
    const int tri = search(*m, q);
    if (tri < 0) continue;
    const eMoveToBoundaryScore s = eMoveToBoundaryScore::of(p, q, m->tris[tri].surface == naviSurface::kWater);
    if (!s.beats(best)) continue;
    best = s;
    out = q;
    info = {m.get(), tri};
  }
  return info;
}

}  // namespace

eNaviInfo eNaviWorld::moveToBoundaryLogS(ePoint3& out, ePoint3 p, int passages, bool simpleEdges) {
  return searchMeshes(meshes, out, p,
                      [&](const eNaviMesh& m, ePoint3& q) { return m.moveToBoundaryLog(q, p, passages, simpleEdges); });
}

eNaviInfo eNaviWorld::moveToBoundaryLinS(ePoint3& out, ePoint3 p, int passages, bool simpleEdges) {
  return searchMeshes(meshes, out, p,
                      [&](const eNaviMesh& m, ePoint3& q) { return m.moveToBoundaryLin(q, p, passages, simpleEdges); });
}

// ---- Script procedures ----

void eNaviWorld::setPassage(int index, bool open) {
  if (_currentNaviTable < 0) _currentNaviTable = 0;
  // An index beyond the word sets nothing (no shift past 31).
  const int bit = index >= 0 && index < 31 ? 1 << index : 0;
  if (open)
    _currentNaviTable |= bit;
  else
    _currentNaviTable &= ~bit;
  std::cout << "theNaviWorld.setPassage(" << index << ", " << open << "), _currentNaviTable=" << _currentNaviTable
            << eendl;
  if ((bit & (numNaviTables - 1)) == 0) {
    char text[128];
    std::snprintf(text, sizeof text, "setPassage: idx out of range (idx = %i, _numNaviTables = %i).\n", index,
                  numNaviTables);
    std::cout << ered << text << enormal;
  }
}

Cell* eNaviWorld::setPassageT(Cell* top) {
  setPassage(top[-2].i, top[-1].i != 0);
  return top - 2;
}

void eNaviWorld::setMoveToBoundaryBitsBC(int bits) {
  moveToBoundaryBits = bits;
  std::cout << egreen << "setMoveToBoundaryBitsBC( " << bits << " )" << enormal << eendl;
}

void eNaviWorld::setGenWaypointBitsBC(int bits) {
  genWaypointBits = bits;
  std::cout << egreen << "setGenWaypointBitsBC( " << bits << " )" << enormal << eendl;
}

void theNaviWorld_genData(bool useCache, eString level) { theNaviWorld.genData(useCache, level); }
