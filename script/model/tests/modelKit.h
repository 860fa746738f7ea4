// Helpers of the character-model tests and benchmark: model trees built in
// memory (a root pivot with tracks, transforms, box meshes, skinned meshes),
// a disc to write model archives on, and model sets made by hand.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/geometry/eGeoWriter.h"
#include "engine/scene/eScene.h"
#include "foundation/eFS.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/tests/deathTest.h"
#include "script/model/eModelCache.h"
#include "script/model/eModelMgr.h"
#include "script/model/scriptModelLinks.h"
#include "script/runtime/Actor.h"
#include "script/runtime/tests/scriptKit.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"

// The statement ends the program with the fatal message.
#define EXPECT_FATAL(statement, message) \
  EXPECT_EXIT(                            \
      {                                   \
        consoleToStderr();                \
        statement;                        \
      },                                  \
      testing::ExitedWithCode(1), message)

namespace modelKit {

// A root pivot with tracks of the given names (frames 0 to 30, repeating).
inline eRef<ePivot> root(std::vector<const char*> tracks = {}) {
  eRef<ePivot> r = new ePivot("root", nullptr);
  for (const char* t : tracks) r->getPlayer().addTrack(new eTrack(t, 0, 30, REPEAT));
  return r;
}

inline eTransform* xform(const char* name, eGroup* parent, ePoint3 pos = {0, 0, 0}) {
  eTransform* t = new eTransform(name, parent);
  t->setPos(pos);
  return t;
}

inline eMaterial* material(eMaterial::TranspMode mode) {
  eMaterial* m = new eMaterial;
  m->setTranspMode(mode);
  return m;
}

// A 10 x 10 x 10 box mesh (12 triangles) standing on the parent's origin.
inline eTriMesh* mesh(const char* name, eGroup* parent, eMaterial* m = nullptr) {
  return new egeo::Box(name, parent, m, eBox3({-5, -5, 0}, {5, 5, 10}));
}

// The mesh skinned to the bones (rigidly, every vertex to bone 0).
inline eTriMesh* skin(eTriMesh* m, std::vector<eTransform*> bones) {
  ePhyTriMesh* skin = new ePhyTriMesh(m);
  for (eTransform* b : bones) skin->getBones().add({b, eMatrix4(eCtorIDENTITY)});
  eGeoSet* gs = m->getGeoSet();
  const int n = gs->getNumVerts();
  eGeoArray<ePhyVertex>* v = new eGeoArray<ePhyVertex>(n);
  for (int i = 0; i < n; ++i) v->data[i] = {{0, 0, 0}, 1, {1, 0, 0}};
  e3fXArray* points = new e3fXArray(n);
  e3fXArray* normals = new e3fXArray(n);
  for (int i = 0; i < n; ++i) {
    points->data[i] = gs->getPointArray()->data[i];
    normals->data[i] = {0, 0, 1};
  }
  skin->setSkinData(v, points, normals);
  skin->handSkinDataTo(gs);
  m->setModifier(skin);
  return m;
}
// A box mesh skinned so.
inline eTriMesh* skinned(const char* name, eGroup* parent, std::vector<eTransform*> bones) {
  return skin(mesh(name, parent), bones);
}

// A model built from the tree.
inline eRef<eModel> model(const char* name, ePivot* tree, Script* script = nullptr) {
  eRef<eModel> m = new eModel;
  m->build(name, script, tree);
  return m;
}

// A script named name whose "models" property is list.
inline eRef<Script> modelsScript(const char* name, const char* list) {
  scriptKit::ScriptBuilder b(name);
  b.misc("models")->setStringValue(b.text(list));
  return b.script;
}

// A set of the models under the list's text, kept by the manager.
inline eModelSet* set(const char* list, std::vector<eModel*> models) {
  eModelSet* s = new eModelSet;
  s->name = list;
  for (eModel* m : models) {
    s->models.add(m);
    s->maxXforms = std::max(s->maxXforms, m->xforms.length());
  }
  theModelMgr.sets.add(s);
  return s;
}

// A disc in a temporary folder; model archives go to "build/actors/".
struct ModelDisc : ::testing::Test {
  TempDir tmp;
  void SetUp() override {
    host::reset();
    host::settings().discDir = (tmp.path / "disc").string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
  }
  void TearDown() override {
    theModelMgr.purge();
    host::reset();
  }
  // An archive whose "xref-pivot" holds one quad per mesh name.
  void writeModel(const std::string& name, std::vector<const char*> meshes) {
    eCurrentSceneKeeper keep;
    eRef<eScene> scene = new eScene;
    ePivot* pivot = new ePivot("xref-pivot", scene);
    for (const char* m : meshes) pivot->attachChild(storedQuad(m, 10, 10, {200, 60, 60, 255}), -1);
    const std::vector<u8> bytes = saveToMemory(scene);
    tmp.write("disc/media/build/actors/" + name + ".ar", std::string(bytes.begin(), bytes.end()));
    host::dvd::refresh();
  }
};

}  // namespace modelKit
