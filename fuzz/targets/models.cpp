// Character models: a "models" list (the first line) naming models whose
// actor archives ("build/actors/a.ar" and "build/actors/b.ar") hold the rest
// of the input; the set is made, two actors drawn from it, its display lists
// and materials compiled, then the level's models purged.
#include "engine/scene/geometry/eGeoWriter.h"
#include "engine/scene/eScene.h"
#include "foundation/eArchive.h"
#include "fuzz/harness.h"
#include "script/model/eModelCache.h"
#include "script/model/eModelMgr.h"
#include "script/runtime/Actor.h"

namespace {

void one(fuzz::Input in) {
  const std::string_view all = fuzz::text(in);
  const size_t eol = all.find('\n');
  const std::string list(all.substr(0, eol == std::string_view::npos ? all.size() : eol));
  const fuzz::Input archive = eol == std::string_view::npos ? fuzz::Input() : in.subspan(eol + 1);
  if (list.find('\0') != std::string::npos) return;
  fuzz::disc().write("build/actors/a.ar", archive);
  fuzz::disc().write("build/actors/b.ar", archive);
  for (int i = 0; i < 2; ++i) {
    eRef<Actor> a = eModelMgr::factory(list.c_str(), nullptr);
    FUZZ_CHECK(a->modelCache && a->modelCache->model);
  }
  theModelMgr.compile();
  theModelMgr.purge();
}

// A model archive: an "xref-pivot" with an arm transform holding a quad, and
// a "Zub-shadow" quad.
fuzz::Bytes model() {
  eCurrentSceneKeeper keep;
  eRef<eScene> scene = new eScene;
  ePivot* pivot = new ePivot("xref-pivot", scene);
  eTransform* arm = new eTransform("arm", pivot);
  arm->attachChild(storedQuad("glove_low / a", 10, 10, {200, 60, 60, 255}), -1);
  pivot->attachChild(storedQuad("Zub-shadow", 10, 10, {0, 0, 0, 255}), -1);
  return sceneArchiveBytes(scene);
}

void seeds(fuzz::Seeds& out) {
  for (const char* list : {"a", "a b", " a  a\tb ", "a,b"}) {
    fuzz::Bytes s = fuzz::bytes(std::string(list) + "\n");
    const fuzz::Bytes m = model();
    s.insert(s.end(), m.begin(), m.end());
    out.seed(std::string("list ") + list, s);
  }
}

}  // namespace

FUZZ_TARGET("models", seeds, one)
