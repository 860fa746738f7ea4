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
inline constexpr const char* _TypeDescription[T_COUNT] = {
    "<error>", "void",  "bool",   "byte",  "short", "int",  "float", "gadget", "node",
    "actor",   "object", "char",  "wchar", "str",   "wstr", "vec2f", "vec3f",  "vec4f",
    "pt2f",    "pt3f",  "planef", "linef", "quatf", "ref",  "list"};
inline constexpr u8 _TypeWidths[T_COUNT] = {255, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                            1,   1, 2, 3, 4, 2, 3, 4, 3, 4, 1, 255};

constexpr int typeWidth(int type) { return _TypeWidths[type]; }
