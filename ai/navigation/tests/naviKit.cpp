#include "ai/navigation/tests/naviKit.h"

#include <gtest/gtest.h>

#include <map>

#include "ai/navigation/eNaviWriter.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "foundation/eMiscINI.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"

namespace naviKit {

eMaterial* surface(u32 type) {
  static std::map<u32, eRef<eMaterial>> materials;
  eRef<eMaterial>& m = materials[type];
  if (!m) {
    m = new eMaterial;
    m->physicProp().surfaceType = type;
  }
  return m;
}

Tris facingUp(Tris tris) {
  for (levelGeometry::Tri& t : tris) {
    const float cross = (t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.b.y - t.a.y) * (t.c.x - t.a.x);
    if (cross < 0) std::swap(t.b, t.c);
  }
  return tris;
}

eTriMesh* mesh(eGroup* parent, const char* name, const Tris& tris, u32 surfaceType) {
  eTriMesh* m = storedMesh(name, levelGeometry::corners(tris), {255, 255, 255, 255},
                           surfaceType ? surface(surfaceType) : nullptr);
  m->attachTo(parent, -1);
  return m;
}

Level::Level() : scene(new eScene), previous(eScene::current()) {
  scene->setAsCurrent();
  theNaviWorld.freeMeshes();
  theNaviWorld.setDefaultNaviTableSettings();
  theNaviWorld.numNaviTables = 1;
}

Level::~Level() {
  theNaviWorld.freeMeshes();
  theNaviWorld.setDefaultNaviTableSettings();
  theNaviWorld.numNaviTables = 1;
  if (previous) previous->setAsCurrent();
}

struct Disc::Impl {
  TempDir tmp;
};

Disc::Disc() : impl(new Impl) {
  host::reset();
  host::settings().discDir = (impl->tmp.path / "disc").string();
  std::filesystem::create_directories(impl->tmp.path / "disc" / "media");
  DVDInit();
  eFS::setLocalCommonPath("media/");
}

Disc::~Disc() {
  theMiscINI.free();
  delete impl;
  host::reset();
}

void Disc::write(const std::string& rel, const std::string& text) { impl->tmp.write("disc/media/" + rel, text); }

void Disc::write(const std::string& rel, const std::vector<u8>& bytes) {
  impl->tmp.write("disc/media/" + rel, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string Level::generate() {
  testing::internal::CaptureStdout();
  theNaviWorld.genData(false, eString("kit"));
  return testing::internal::GetCapturedStdout();
}

void loadBytes(const std::vector<u8>& bytes) {
  // The generated meshes leave with their group, as with the level they were made for.
  if (eScene* s = eScene::current())
    if (eNode* old = s->getChild(eString(eNaviWorld::kGroupName))) old->detach();
  theNaviWorld.freeMeshes();
  eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
  theNaviWorld.loadCache(block.name());
}

std::vector<u8> writeAndReload() {
  std::vector<u8> bytes = naviCacheBytes(theNaviWorld);
  loadBytes(bytes);
  return bytes;
}

}  // namespace naviKit
