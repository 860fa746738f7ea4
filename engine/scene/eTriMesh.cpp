#include "engine/scene/eTriMesh.h"

#include "engine/render/ngl.h"
#include "sdk/gx/gx.h"

void setGeoSetArrays(eGeoSet* gs, int pass) {
  const GXAttrType type = gs->getNumVerts() > 255 ? GX_INDEX16 : GX_INDEX8;
  const bool clip = gs->getFlags() & eGeoSet::kColorClipFix;
  GXClearVtxDesc();
  const auto declare = [&](GXAttr attr, GXCompCnt cnt, GXCompType comp) {
    GXSetVtxAttrFmt(GX_VTXFMT0, attr, cnt, comp, 0);
    GXSetVtxDesc(attr, type);
  };
  declare(GX_VA_POS, GX_POS_XYZ, GX_F32);
  declare(GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8);
  if (clip) declare(GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8);
  declare(GX_VA_TEX0, GX_TEX_ST, GX_F32);
  declare(GX_VA_NRM, GX_NRM_XYZ, GX_F32);

  const void* points = gs->getPointArray()->data;
  const auto data = [](const auto* a) -> const void* { return a && a->count ? a->data : nullptr; };
  const void* colors = data(gs->getColorArray());
  const void* tex = pass < gs->getNumTexCoordArrays() ? data(gs->getTexCoordArray(pass)) : nullptr;
  const void* normals = data(gs->getNormalArray());
  GXSetArray(GX_VA_POS, points, 12);
  GXSetArray(GX_VA_CLR0, colors ? colors : points, 4);
  if (clip) GXSetArray(GX_VA_CLR1, colors ? static_cast<const u8*>(colors) + 2 : points, 4);
  GXSetArray(GX_VA_TEX0, tex ? tex : points, tex ? 8 : 16);
  GXSetArray(GX_VA_NRM, normals ? normals : points, 12);
}
