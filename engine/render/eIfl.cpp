#include "engine/render/eIfl.h"

#include <cmath>

#include "engine/render/eMaterial.h"
#include "engine/render/eTexture.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eTextFileReader.h"
#include "foundation/errors.h"

E_REGISTER(eIfl, eRefCounter, 0x6060116);

namespace {

// The image names of a list file, prefixed with its folder; fatal when empty.
eArray<eString> readList(const char* listFile) {
  eArray<eString> names;
  appendListFromFile(names, listFile);
  if (names.length() == 0) errorf("%s: list is empty.", listFile);
  const eString folder = eIfl::extractPath(listFile);
  for (eString& n : names) n = folder + n;
  return names;
}

}  // namespace

eString eIfl::extractPath(const eString& path) {
  for (int i = path.length() - 1; i >= 0; --i)
    if (path[i] == '\\' || path[i] == '/') return path.left(i + 1);
  return eString();
}

void eIfl::upload(const char* listFile, eMaterial::TranspMode mode, bool alphaTest) {
  for (const eString& name : readList(listFile)) {
    eRef<eMaterial> m = new eMaterial(new eTexture(eBitmap::get(name)));
    m->setTranspMode(mode);
    m->flags = u8(alphaTest ? m->flags | eMaterial::kAlphaTest : m->flags & ~eMaterial::kAlphaTest);
    m->setTwoSided(true);
    frames.add(m);
    m->upload();
  }
}

int eIfl::frameAt(float t, int count) {
  // Times come from rates that scripts and level files set: a negative rate,
  // or one so large that the product overflows, must still pick a frame. The
  // remainder is taken in double, where it is exact for every finite float,
  // instead of converting t to int, which is undefined past the int range.
  if (count <= 0 || !(t > 0.0f) || !std::isfinite(t)) return 0;
  return static_cast<int>(std::fmod(static_cast<double>(t), static_cast<double>(count)));
}

void eIfl::setMaterialToMesh(eTriMesh* mesh, float t) const {
  if (eMaterial* m = getMaterialByTime(t)) mesh->setMaterial(m);
}

eRef<eBitmap> eIfl::loadFirstBitmap(const char* listFile) { return eBitmap::get(readList(listFile)[0]); }
