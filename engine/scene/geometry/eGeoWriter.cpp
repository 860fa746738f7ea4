#include "engine/scene/geometry/eGeoWriter.h"

#include "engine/render/eMaterial.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eArchive.h"
#include "foundation/errors.h"

namespace {

// Four floats a position or normal, the fourth unused.
class StoredPoints : public e3fXArray {
 public:
  explicit StoredPoints(const e3fXArray& a) { copyFrom(a); }
  void serialize(eArchive& ar) override {
    s32 n = count;
    ar << n;
    for (int i = 0; i < count; ++i) {
      float w = 0.0f;
      ar << data[i] << w;
    }
  }
};

// Four floats 0..1 a colour.
class StoredColours : public eGeoArray<eRGBAColor> {
 public:
  explicit StoredColours(const eGeoArray<eRGBAColor>& a) { copyFrom(a); }
  void serialize(eArchive& ar) override {
    s32 n = count;
    ar << n;
    for (int i = 0; i < count; ++i) {
      ePoint4 c(data[i].r / 255.0f, data[i].g / 255.0f, data[i].b / 255.0f, data[i].a / 255.0f);
      ar << c;
    }
  }
};

}  // namespace

void eStoredGeoSet::serialize(eArchive& ar) {
  if (ar.isLoading()) errorf("a stored geo set is read back as an eGeoSet.");
  s32 n = getNumVerts(), sets = getNumTexCoordArrays();
  u32 f = getFlags();
  if (!getNormalArray()) f &= ~u32(kNormals);
  if (sets == 0) f &= ~u32(kTexCoords);
  eRef<eGeoArray<u16>> indices = getIndexArray(), strips = getStripArray();
  storedPoints = getPointArray() ? new StoredPoints(*getPointArray()) : nullptr;
  storedNormals = getNormalArray() ? new StoredPoints(*getNormalArray()) : nullptr;
  storedColours = getColorArray() ? new StoredColours(*getColorArray()) : nullptr;
  eRef<eGeoArray<eABB>> tree = getABArray();
  eRef<eModifier> modifier = getModifierDpr();
  ar << f << n << indices << storedPoints << storedNormals << sets;
  for (int i = 0; i < sets; ++i) {
    eRef<eGeoArray<ePoint2>> uv = getTexCoordArray(i);
    s32 mode = getTexGenMode(i);
    ar << uv << mode;
  }
  ar << storedColours << strips << tree << modifier;
}

eTriMesh* storedQuad(const char* name, float w, float h, eRGBAColor colour) {
  eStoredGeoSet* gs = new eStoredGeoSet;
  gs->setNumTexCoordArrays(0);
  gs->setVertexCount(4);
  gs->beginEdit(eGeoSet::kPoints);
  eGeoArray<eRGBAColor>* colours = new eGeoArray<eRGBAColor>(4);
  for (int k = 0; k < 4; ++k) {
    gs->getPointArray()->data[k] = ePoint3((float(k & 1) - 0.5f) * w, 0, float(k >> 1) * h);
    colours->data[k] = colour;
  }
  gs->setColorArray(colours);
  eGeoArray<u16>* strip = new eGeoArray<u16>(1);
  strip->data[0] = 4;
  gs->setStripArray(strip);
  gs->endEdit();
  eMaterial* m = new eMaterial;
  m->setTwoSided(true);
  eTriMesh* mesh = new eTriMesh;
  mesh->setName(name);
  mesh->setGeoSet(gs);
  mesh->setMaterial(m);
  mesh->setFlags(eNode::kVisible | eNode::kEnabled, true);
  mesh->dirtyBoxBound();
  mesh->dirtySphBound();
  return mesh;
}

eTriMesh* storedMesh(const char* name, const std::vector<ePoint3>& corners, eRGBAColor colour, eMaterial* material) {
  const int n = static_cast<int>(corners.size());
  eStoredGeoSet* gs = new eStoredGeoSet;
  gs->setNumTexCoordArrays(0);
  gs->setVertexCount(n);
  gs->beginEdit(eGeoSet::kPoints | eGeoSet::kABTree);  // the collision queries walk its box tree
  eGeoArray<eRGBAColor>* colours = new eGeoArray<eRGBAColor>(n);
  for (int k = 0; k < n; ++k) {
    gs->getPointArray()->data[k] = corners[k];
    colours->data[k] = colour;
  }
  gs->setColorArray(colours);
  gs->endEdit();
  eTriMesh* mesh = new eTriMesh;
  mesh->setName(name);
  mesh->setGeoSet(gs);
  mesh->setMaterial(material);
  mesh->setNoCollisionFlags(0);
  mesh->setFlags(eNode::kVisible | eNode::kEnabled, true);
  mesh->dirtyBoxBound();
  mesh->dirtySphBound();
  return mesh;
}

std::vector<u8> sceneArchiveBytes(eObject* root) {
  eArchive ar;
  ar.saveBegin(eScene::AR_VERSION_CURRENT, false);
  ar.serializeObject(root);
  ar.saveClose();
  return {ar.data(), ar.data() + ar.size()};
}
