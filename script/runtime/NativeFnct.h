// Native functions: the fixed table of plain functions that the "invoke"
// instruction calls. Each is reached through a typed thunk made from its C++
// signature, as native members are (foundation/natives/NativeMemberFnct.h):
// the thunk pops the argument cells, calls the function and pushes its result
// cells.
#pragma once
#include "foundation/natives/NativeMemberFnct.h"

using NativeFnctThunk = Cell* (*)(Cell* top);

// A free function of at most one parameter.
template <auto Fn>
struct NativeFnct {
  using Shape = CallShape<decltype(Fn)>;
  static Cell* thunk(Cell* top) {
    return Shape::onStack(top, [](auto&&... a) -> typename Shape::Result { return Fn(a...); });
  }
};

struct NativeFnctDesc {
  const char* name;
  NativeFnctThunk function;  // none for "print" and "println", which become instructions
  int result;
  int param;
};
// 16 entries and an all-zero end; the index is the operand of "invoke".
extern const NativeFnctDesc _NativeFncts[17];
// Parameter kinds, for listings.
extern const char* const _ParamDescriptions[8];

// The print routines print nothing in this build: those of the native
// functions and those of the print instructions.
void print_vf(float);
void print_vi(int);
void print_vz(bool);
void print_vs(const eString&);
void printF(float);
void printI(int);
void printZ(bool);
void printT(const eString&);
void printV2(const float*);
void printV3(const float*);
void printV4(const float*);
void printP2(const float*);
void printPl(const float*);
void printLn(const float*);
void printQ(const float*);
void printR(eObject*);
void printNL();

// Empties the native member table and drops the compiled scripts of the
// script cache, whose bytecode holds its indexes.
void freeNativeMemberTable();
