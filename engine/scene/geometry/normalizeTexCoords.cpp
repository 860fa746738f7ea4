#include "engine/scene/geometry/normalizeTexCoords.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/render/eMaterial.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/errors.h"

namespace {

void rescale(eGeoArray<ePoint2>& uv, float su, float sv) {
  for (int i = 0; i < uv.count; ++i) {
    uv.data[i].x = (uv.data[i].x - 0.5f) * su + 0.5f;
    uv.data[i].y = (uv.data[i].y - 0.5f) * sv + 0.5f;
  }
}

// A copy of a with the two elements before `at` repeated at `at`.
template <class A>
A* repeatTwo(const A* a, int at) {
  if (!a) return nullptr;
  A* r = new A(a->count + 2);
  for (int i = 0, j = 0; i < r->count; ++i) r->data[i] = i == at || i == at + 1 ? a->data[i - 2] : a->data[j++];
  return r;
}

}  // namespace

int UnscaleTexCoords::action(eNode* node) {
  auto* mesh = dynamic_cast<eTriMesh*>(node);
  eMaterial* m = mesh ? mesh->getMaterial() : nullptr;
  if (!m || !mesh->getGeoSet()) return kContinue;
  eGeoSet* gs = mesh->getGeoSet();
  for (int i = 0; i < gs->getNumTexCoordArrays() && i < m->getNumMaps(); ++i) {
    eGeoArray<ePoint2>* uv = gs->getTexCoordArray(i);
    eTexture* tex = m->getMap(i);
    eTexTransform* tt = tex ? tex->getTexTransform() : nullptr;
    if (!uv || !tt) continue;
    const auto bake = [&](float su, float sv) {
      if (shared.find(tt) >= 0) errorf("unscaleTexCoords: %s - not implemented.", *mesh->getFullName());
      tt->uScale = nullptr;
      tt->vScale = nullptr;
      rescale(*uv, su, sv);
    };
    const Baked* known = nullptr;
    for (const Baked& b : baked)
      if (b.transform == tt) known = &b;
    if (known) {
      bake(known->u, known->v);
      continue;
    }
    const float su = tt->getUScale(0.0f), sv = tt->getVScale(0.0f);
    if ((tt->uScale && tt->uScale->isAnimated()) || (tt->vScale && tt->vScale->isAnimated())) continue;
    if (su == 1.0f && sv == 1.0f) continue;
    if (gs->getRefCount() == 1 && uv->getRefCount() == 1) {
      baked.add({tt, su, sv});
      bake(su, sv);
    } else {
      shared.add(tt);
    }
  }
  return kContinue;
}

bool normalize(eGeoArray<ePoint2>& uv, int first, int count, eTexture* tex, eGeoArray<u16>* idx, eTriMesh*) {
  const auto point = [&](int j) -> ePoint2& { return uv.data[idx ? idx->data[first + j] : first + j]; };
  ePoint2 lo = point(0), hi = point(0);
  for (int j = 1; j < count; ++j) {
    const ePoint2& p = point(j);
    lo = ePoint2(std::min(lo.x, p.x), std::min(lo.y, p.y));
    hi = ePoint2(std::max(hi.x, p.x), std::max(hi.y, p.y));
  }
  const float offU = tex->getUWrap() ? std::floor(lo.x) : 0.0f;
  const float offV = tex->getVWrap() ? std::floor(lo.y) : 0.0f;
  if (!idx)
    for (int j = 0; j < count; ++j) {
      point(j).x -= offU;
      point(j).y -= offV;
    }
  eTexTransform* tt = tex->getTexTransform();
  const float extentU = (hi.x - offU) * (tt ? tt->getUScale(0.0f) : 1.0f);
  const float extentV = (hi.y - offV) * (tt ? tt->getVScale(0.0f) : 1.0f);
  const eBitmap* b = tex->getTexImage();
  if (!b) return true;
  return std::fabs(extentU * float(b->width)) < 1792.0f && std::fabs(extentV * float(b->height)) < 1792.0f;
}

bool breakStrip(eGeoSet* gs, int start, int s) {
  const eGeoArray<u16>* strips = gs->getStripArray();
  const int len = strips->data[s];
  if (len <= 6) return false;
  const int h = ((len + 1) / 4) * 2, at = start + h;
  if (gs->getIndexArray()) {
    gs->setIndexArray(repeatTwo(gs->getIndexArray(), at));
  } else {
    gs->setPointArray(repeatTwo(gs->getPointArray(), at));
    if (gs->getNormalArray()) gs->setNormalArray(repeatTwo(gs->getNormalArray(), at));
    if (gs->getColorArray()) gs->setColorArray(repeatTwo(gs->getColorArray(), at));
    for (int t = 0; t < gs->getNumTexCoordArrays(); ++t)
      gs->setTexCoordArray(t, repeatTwo(gs->getTexCoordArray(t), at));
    gs->setVertexCount(gs->getNumVerts() + 2);
  }
  eGeoArray<u16>* lengths = new eGeoArray<u16>(strips->count + 1);
  for (int i = 0; i < strips->count; ++i) lengths->data[i <= s ? i : i + 1] = strips->data[i];
  lengths->data[s] = u16(h);
  lengths->data[s + 1] = u16(len - h + 2);
  gs->setStripArray(lengths);
  return true;
}

int NormalizeAction::action(eNode* node) {
  auto* mesh = dynamic_cast<eTriMesh*>(node);
  eMaterial* m = mesh ? mesh->getMaterial() : nullptr;
  eGeoSet* gs = m ? mesh->getGeoSet() : nullptr;
  if (!gs || gs->getDList() || gs->getNumVerts() == 0) return kContinue;
  bool broken = false;
  for (int i = 0; i < gs->getNumTexCoordArrays() && i < m->getNumMaps(); ++i) {
    eTexture* tex = m->getMap(i);
    if (!tex || !gs->getTexCoordArray(i)) continue;
    if (gs->primType() == eGeoSet::kTriangles) {
      for (int k = 0; k + 3 <= gs->getNumVerts(); k += 3) normalize(*gs->getTexCoordArray(i), k, 3, tex, nullptr, mesh);
      continue;
    }
    if (!gs->getStripArray()) continue;
    for (int s = 0, start = 0; s < gs->getStripArray()->count;) {
      const int len = gs->getStripArray()->data[s];
      if (!normalize(*gs->getTexCoordArray(i), start, len, tex, gs->getIndexArray(), mesh)) {
        if (mesh->getModifier()) {
          std::cout << *mesh->getName() << ": strip not broken, because modifier present ("
                    << mesh->getModifier()->getType()->getName() << ")." << std::endl;
        } else if (breakStrip(gs, start, s)) {
          broken = true;
          continue;  // the shorter strip is examined again
        }
      }
      start += len;
      ++s;
    }
  }
  if (broken) gs->endEdit();
  return kContinue;
}

void normalizeTexCoords(eGroup* g) {
  {
    UnscaleTexCoords unscale;
    g->traverse(unscale);
  }
  NormalizeAction normalizeAction;
  g->traverse(normalizeAction);
}
