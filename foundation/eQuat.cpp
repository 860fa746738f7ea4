#include "foundation/eQuat.h"
#include <ostream>

void eQuat_eCoords(eQuat& q, const ePoint3* axes) {
  auto m = [axes](int i, int j) { return axes[i][j]; };
  float trace = m(0, 0) + m(1, 1) + m(2, 2);
  if (trace >= 0.0f) {
    float s = std::sqrt(trace + 1.0f), f = 0.5f / s;
    q = eQuat(f * (m(2, 1) - m(1, 2)), f * (m(0, 2) - m(2, 0)), f * (m(1, 0) - m(0, 1)), 0.5f * s);
    return;
  }
  int i = m(1, 1) > m(0, 0) ? 1 : 0;
  if (m(2, 2) > m(i, i)) i = 2;
  // The largest diagonal element picks the component found from the square root;
  // the cyclic successors j, k give the other two.
  int j = (i + 1) % 3, k = (i + 2) % 3;
  float s = std::sqrt(1.0f + m(i, i) - (m(j, j) + m(k, k))), f = 0.5f / s;
  float v[3];
  v[i] = 0.5f * s;
  v[j] = f * (m(i, j) + m(j, i));
  v[k] = f * (m(k, i) + m(i, k));
  q = eQuat(v[0], v[1], v[2], f * (m(k, j) - m(j, k)));
}

std::ostream& operator<<(std::ostream& os, const eQuat& q) {
  return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}
