#include "game/projectiles/targeting.h"

#include <cmath>

#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"

bool convert3DPointInto2DScreenSpace(ePoint3& p, float margin) {
  const eDrawContext* dc = eDrawContext::_Current;
  if (!dc) return false;
  const ePoint3 v = dc->matrixStack.getView().xform43(p);
  const eMatrix4& m = _ProjectionMatrix;
  const float cx = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12];
  const float cy = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13];
  const float cw = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
  // Both stay within 1 .. 100 (NaN counts as 1), so nothing divides by zero.
  const float w1 = cw > 1.0f ? (cw < 100.0f ? cw : 100.0f) : 1.0f;
  const float w2 = cw > 1.0f ? cw : 1.0f;
  const float t = (w1 - 1.0f) / 99.0f;
  const float sx = cx / 100.0f + t * (cx / w2 - cx / 100.0f);
  const float sy = t * (cy / w2 + 1.0f) - 1.0f;
  const float u = (1.0f + sx) / 2.0f, vv = (1.0f - sy) / 2.0f;
  p = ePoint3(ORTHO_W * u, ORTHO_H * vv, 0.0f);
  return std::fabs(u) <= margin && std::fabs(vv) <= margin;
}
