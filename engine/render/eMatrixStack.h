// eMatrixStack: the draw context's modelview stack. Each entry is a matrix and
// the product of the uniform scales applied so far, so bounding-sphere radii
// scale without decomposing the matrix. Entry 0 is the base; once the observer
// has been applied it holds the frame's view matrix.
#pragma once
#include "foundation/eMatrix.h"
#include "foundation/ePoint.h"
#include "foundation/eSRP.h"

class eMatrixStack {
 public:
  static constexpr int kEntries = 64;  // the base and 63 pushes above it

  struct Entry {
    eMatrix4 matrix;
    float scale;
  };

  eMatrixStack() { loadIdentity(); }

  void loadIdentity() { load(eMatrix4(eCtorIDENTITY), 1.0f); }
  void load(const eMatrix4& m, float s) { *top = {m, s}; }
  // top = top × m (m applies first); the scale multiplies.
  void mult(const eMatrix4& m, float s);
  void mult(const eSRP& srp) { mult(srp.toMatrix4(), srp.scale); }
  void translate(const ePoint3& p);
  // top = top × scale(k, k, k).
  void scale(float k);
  // top = top × the view matrix of a camera at eye looking at target.
  void lookAt(const ePoint3& eye, const ePoint3& target, const ePoint3& up);
  // top = top × the orthographic matrix of glOrtho.
  void ortho(float l, float r, float b, float t, float n, float f);
  void ortho2D(float l, float r, float b, float t) { ortho(l, r, b, t, -1000.0f, 1000.0f); }

  void setView(const eMatrix4& m) { entries[0].matrix = m; }
  // The base entry: the frame's view (world to eye space) once the observer applied it.
  const eMatrix4& getView() const { return entries[0].matrix; }
  // The top becomes a copy of the base entry.
  void loadView() { *top = entries[0]; }

  // Beyond 63 pushes, or a pop at the base, is fatal.
  void push();
  void pop();

  const eMatrix4& getTop() const { return top->matrix; }
  void getTopTo(eMatrix4* out) const { *out = top->matrix; }
  float getTopScale() const { return top->scale; }
  // Entries in use, the base included.
  int depth() const { return static_cast<int>(top - entries) + 1; }

  void begin() {}
  // Fatal unless the top is back at the base.
  void end();

 private:
  Entry entries[kEntries];
  Entry* top = entries;
};
