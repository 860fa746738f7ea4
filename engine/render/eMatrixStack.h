// The modelview stack: the top is the current modelview matrix.
#pragma once
#include "foundation/eArray.h"
#include "foundation/eMatrix.h"
#include "foundation/eSRP.h"

class eMatrixStack {
 public:
  eMatrixStack() { stack_.add(eMatrix4(eCtorIDENTITY)); }

  void push() { stack_.add(stack_[stack_.length() - 1]); }
  void pop() { stack_.pop(); }
  // The top becomes top * the SRP's matrix (the SRP applies first).
  void mult(const eSRP& t) {
    eMatrix4& top = stack_[stack_.length() - 1];
    top.multiply(top, t.toMatrix4());
  }
  eMatrix4 getTop() const { return stack_[stack_.length() - 1]; }
  // The top becomes the frame's camera view (world-space drawing).
  void loadView() { stack_[stack_.length() - 1] = view; }
  int depth() const { return stack_.length(); }

 private:
  eArray<eMatrix4> stack_;

 public:
  eMatrix4 view{eCtorIDENTITY};  // set when the frame begins
};
