#include "engine/scene/geometry/createMesh.h"

namespace {

// The quad mesh over gs with material m.
eTriMesh* iconMesh(eMaterial* m, eGeoSet* gs) {
  eTriMesh* mesh = new eTriMesh;
  mesh->setGeoSet(gs);
  mesh->setMaterial(m);
  mesh->setALBox(nullptr);
  mesh->setName("icon");
  mesh->dirtyBoxBound();
  mesh->dirtySphBound();
  mesh->setFlags(eNode::kVisible | eNode::kEnabled, true);
  return mesh;
}

// Blended, two-sided, clamped, without mipmaps.
eMaterial* iconMaterial(const char* bitmapName) {
  eMaterial* m = new eMaterial(eBitmap::get(bitmapName).get());
  m->setTwoSided(true);
  m->setTranspMode(eMaterial::TM_BLEND);
  m->getMap(0)->setWrap(eTexture::WRAP_CLAMP);
  if (m->getNumMaps() > 0) m->getMap(0)->disableMipmap();
  return m;
}

}  // namespace

eGeoSet* createGeoSet(float w, float h, const ePoint4& o, bool withColours) {
  eGeoSet* gs = new eGeoSet;
  gs->setVertexCount(4);
  gs->setNumTexCoordArrays(1);
  gs->beginEdit(eGeoSet::kPoints | eGeoSet::kTexCoords | eGeoSet::kColors);
  for (int k = 0; k < 4; ++k) {
    const float u = float(k & 1), v = float(k >> 1);
    gs->getPointArray()->data[k] = ePoint3(o.x + u * w, o.y + v * h, o.z);
    gs->getTexCoordArray(0)->data[k] = ePoint2(u, v);
  }
  eGeoArray<u16>* strip = new eGeoArray<u16>(1);
  strip->data[0] = 4;
  gs->setStripArray(strip);
  if (withColours) {
    auto* white = new eGeoArray<eRGBAColor>(4);
    for (int k = 0; k < 4; ++k) white->data[k] = {255, 255, 255, 255};
    gs->setColorArray(white);
  }
  gs->endEdit();
  return gs;
}

eTriMesh* createMesh(const char* bitmapName, float size, bool centred) {
  const float c = centred ? -size / 2 : 0.0f;
  return iconMesh(iconMaterial(bitmapName), createGeoSet(size, size, ePoint4(c, c, 0, 0), true));
}

eTriMesh* createMeshWH(const char* bitmapName, float w, float h) { return createMeshWH(iconMaterial(bitmapName), w, h); }

eTriMesh* createMeshWH(eMaterial* material, float w, float h) {
  return iconMesh(material, createGeoSet(w, h, ePoint4(-w / 2, -h / 2, 0, 0), true));
}

eMaterial* createMaterial(const char* bitmapName, eMaterial::TranspMode mode, eTexture::WrapMode wrap, bool noUpload) {
  eMaterial* m = new eMaterial(eBitmap::get(bitmapName).get());
  m->setTwoSided(true);
  m->setTranspMode(mode);
  m->getMap(0)->setWrap(wrap);
  eMaterialState* state = new eMaterialState;
  state->diffuse = ePoint4(1, 1, 1, 1);
  m->setMaterialState(state);
  if (!noUpload) m->upload();
  return m;
}
