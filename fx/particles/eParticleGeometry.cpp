#include "fx/particles/eParticleGeometry.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/render/eDrawContext.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eOrtho2D.h"
#include "foundation/unitByte.h"

E_REGISTER(eParticleGeometry, eGeometry, 0x333A7FD);

const eMatrix4* eParticleGeometry::currentWorldMatrix = nullptr;

void eParticleGeometry::setTotalCount(int n) {
  activeCount = std::min(activeCount, n);
  for (eGeoArray<ePoint4>* a : {&colors, &rotations, &positions}) a->resize(n);
  for (int i = 0; i < positions.length(); ++i) {
    colors[i] = {0, 0, 1, 1};
    positions[i] = {0, 0, 0, 0};
    rotations[i] = {0, 0, 0, 1};
  }
}

int eParticleGeometry::computeSize() { return 16 * (colors.length() + rotations.length() + positions.length()); }

void eParticleGeometry::dump(std::ostream& os, int indent) {
  const std::string pad(static_cast<size_t>(std::max(indent, 0)), ' ');
  os << pad << "[" << getType()->getName() << "]: totalCount: " << getTotalCount() << "\n";
  os << pad << "mem usage: [" << computeSize() << "]" << " ptr(" << static_cast<const void*>(this) << ")\n";
  eGeometry::dump(os, indent);
}

namespace {

// The camera's right and up axes in world space (rows 0 and 1 of the view
// matrix); in 2D, x right and y down the screen.
void billboardAxes(eDrawContext* dc, ePoint3& right, ePoint3& up) {
  if (isInOrthoNode) {
    right = {1, 0, 0}, up = {0, -1, 0};
    return;
  }
  const eMatrix4& v = dc->matrixStack.getView();
  right = {v[0], v[4], v[8]};
  up = {v[1], v[5], v[9]};
}

void vertex(const ePoint3& p, const u8 (&c)[4], float s, float t) {
  GXPosition3f32(p.x, p.y, p.z);
  GXColor4u8(c[0], c[1], c[2], c[3]);
  GXTexCoord2f32(s, t);
}

}  // namespace

void eParticleGeometry::innerDraw(eDrawContext* dc) {
  const int count = std::min(activeCount, getTotalCount());
  if (count <= 0) return;
  dc->setMaterial(material, 0);
  (material && material->getTranspMode() != eMaterial::TM_OPAQUE ? dc->numTranspTriangles : dc->numTriangles) +=
      2 * count;
  dc->setCullFace(GX_CULL_FRONT);
  // Positions are in world space (or the 2D frame's space): the view alone,
  // or the 2D frame's own matrix, as the position matrix; never the parents'
  // transforms, which the positions already carry.
  dc->matrixStack.push();
  if (isInOrthoNode)
    dc->matrixStack.load(_CurrentOrthoTM, 1.0f);
  else
    dc->matrixStack.loadView();
  applyModelviewTop(dc);
  dc->matrixStack.pop();
  if (_LightMask) GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);

  ePoint3 R, U;
  billboardAxes(dc, R, U);
  const eMatrix4* m = currentWorldMatrix;
  const float sizeScale = m ? ePoint3((*m)[0], (*m)[1], (*m)[2]).length() : 1.0f;
  for (int first = 0; first < count; first += kQuadsPerBatch) {
    const int n = std::min(count - first, kQuadsPerBatch);
    GXBegin(GX_QUADS, GX_VTXFMT0, static_cast<u16>(4 * n));
    for (int i = first; i < first + n; ++i) {
      const ePoint4& q = positions[i];
      ePoint3 p(q.x, q.y, q.z);
      if (m) p = m->xform43(p);
      const float s = q.w * sizeScale, sn = rotations[i].z, c = rotations[i].w;
      const ePoint3 d1 = (R * sn - U * c) * s, d2 = (R * c + U * sn) * s;
      const ePoint4& k = colors[i];
      const u8 rgba[4] = {byteClamped(k.x), byteClamped(k.y), byteClamped(k.z), byteClamped(k.w)};
      vertex(p - d1 - d2, rgba, 0, 0);
      vertex(p + d1 - d2, rgba, 0, 1);
      vertex(p + d1 + d2, rgba, 1, 1);
      vertex(p - d1 + d2, rgba, 1, 0);
    }
    GXEnd();
  }
  if (_LightMask) setColor0ChannelCtrl(_LightMask);
  dc->dirtyTransform();
  ets_setVtxAlphaMode(false);
}
