// The basic script types: every value a script handles has one. A type's width
// is the number of data-stack cells one value occupies.
#pragma once
#include "sdk/types.h"

enum Type : int {
  T_ERROR = 0,  // an expression that already failed; no value
  T_VOID,
  T_BOOL,
  T_BYTE,
  T_SHORT,
  T_INT,
  T_FLOAT,
  T_GADGET,  // keyword for a reference to a Gadget
  T_NODE,    // ... to an eNode
  T_ACTOR,   // ... to an Actor
  T_OBJECT,  // ... to an eRefCounter
  T_CHAR,
  T_WCHAR,
  T_STR,
  T_WSTR,
  T_VEC2F,
  T_VEC3F,
  T_VEC4F,
  T_PT2F,
  T_PT3F,
  T_PLANEF,
  T_LINEF,  // three cells
  T_QUATF,
  T_REF,   // a reference to a native class or to an actor script
  T_LIST,  // any number of arguments; no width
  T_COUNT
};

// Names and widths by type number. The width is an unsigned byte: <error> and
// list have 255.
extern const char* const _TypeDescription[T_COUNT];
extern const u8 _TypeWidths[T_COUNT];

inline int typeWidth(int type) { return _TypeWidths[type]; }
