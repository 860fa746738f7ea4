#include "engine/render/eMatrixStack.h"

#include "foundation/errors.h"

void eMatrixStack::mult(const eMatrix4& m, float s) {
  top->matrix.multiply(top->matrix, m);
  top->scale *= s;
}

void eMatrixStack::translate(const ePoint3& p) {
  eMatrix4 t(eCtorIDENTITY);
  t[12] = p.x, t[13] = p.y, t[14] = p.z;
  top->matrix.multiply(top->matrix, t);
}

void eMatrixStack::scale(float k) {
  for (int i = 0; i < 12; ++i) top->matrix[i] *= k;
  top->scale *= k;
}

namespace {
ePoint3 unitUnlessZero(const ePoint3& v) {
  const float n = v.length();
  return n == 0.0f ? v : v / n;
}
}  // namespace

void eMatrixStack::lookAt(const ePoint3& eye, const ePoint3& target, const ePoint3& up) {
  const ePoint3 f = unitUnlessZero(eye - target);
  ePoint3 s = up ^ f;
  const ePoint3 u = unitUnlessZero(f ^ s);
  s = unitUnlessZero(s);
  // Rows s, u, f: world directions into view space.
  eMatrix4 r;
  r.set(s.x, u.x, f.x, 0, s.y, u.y, f.y, 0, s.z, u.z, f.z, 0, 0, 0, 0, 1);
  top->matrix.multiply(top->matrix, r);
  translate(-eye);
}

void eMatrixStack::ortho(float l, float r, float b, float t, float n, float f) {
  eMatrix4 o;
  o.set(2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -2 / (f - n), 0, -(r + l) / (r - l),
        -(t + b) / (t - b), -(f + n) / (f - n), 1);
  top->matrix.multiply(top->matrix, o);
}

void eMatrixStack::push() {
  if (top == entries + kEntries - 1) errorf("eMatrixStack::push(): stack overflow (%d entries).", kEntries);
  top[1] = top[0];
  ++top;
}

void eMatrixStack::pop() {
  if (top == entries) errorf("eMatrixStack::pop(): stack underflow.");
  --top;
}

void eMatrixStack::end() {
  if (top != entries) errorf("eMatrixStack::end(): stack is not empty.");
}
