// Cell: one unit of the script data stack and of an actor's field storage.
//
// A cell is as wide as a pointer so that references fit; integer and float
// values keep their 32-bit meaning in it. A str cell borrows the buffer of a
// string that someone else owns: it is copied in without a count and viewed
// back as an eString without one.
//
// ScriptValue<T> ties a C++ type to its script type and moves values of it
// between C++ and cells; the native call thunks are built on it. Values of
// several cells lie in component order (x, y, z, w), the first one deepest.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "foundation/eObject.h"
#include "foundation/ePoint.h"
#include "foundation/eQuat.h"
#include "foundation/natives/Type.h"

class Gadget;
class eNode;
class Actor;

union Cell {
  std::intptr_t bits;  // first, so that Cell{} clears the whole cell
  s32 i;
  f32 f;
  eObject* o;
  const eStringBuffer<char>* s;

  static Cell ofInt(s32 v) { return Cell{v}; }  // sign-extended over the whole cell
  static Cell ofFloat(f32 v) {
    Cell c{};
    c.f = v;
    return c;
  }
  static Cell ofObject(eObject* p) {
    Cell c;
    c.o = p;
    return c;
  }
  static Cell ofString(const eString& text) {
    Cell c;
    c.s = text.buffer();
    return c;
  }
  // The borrowed string, valid while its owner keeps it.
  const eString& str() const { return *reinterpret_cast<const eString*>(&s); }
};
static_assert(sizeof(Cell) == sizeof(void*) && sizeof(eString) == sizeof(void*));

// The script type of a C++ type, and how its values travel in cells.
template <class T, class = void>
struct ScriptValue;  // a type scripts cannot take or give

template <>
struct ScriptValue<void> {
  static constexpr int type = T_VOID;
};

// One-cell numbers. Narrow integers are kept sign-extended.
template <class T, int Script>
struct ScriptInt {
  static constexpr int type = Script;
  static T get(const Cell* c) { return static_cast<T>(c->i); }
  static void put(Cell* c, T v) { *c = Cell::ofInt(static_cast<s32>(v)); }
};
template <>
struct ScriptValue<bool> {
  static constexpr int type = T_BOOL;
  static bool get(const Cell* c) { return c->i != 0; }
  static void put(Cell* c, bool v) { *c = Cell::ofInt(v ? 1 : 0); }
};
template <>
struct ScriptValue<s8> : ScriptInt<s8, T_BYTE> {};
template <>
struct ScriptValue<s16> : ScriptInt<s16, T_SHORT> {};
template <>
struct ScriptValue<int> : ScriptInt<int, T_INT> {};
template <>
struct ScriptValue<char> : ScriptInt<char, T_CHAR> {};
template <>
struct ScriptValue<char16_t> : ScriptInt<char16_t, T_WCHAR> {};
template <>
struct ScriptValue<float> {
  static constexpr int type = T_FLOAT;
  static float get(const Cell* c) { return c->f; }
  static void put(Cell* c, float v) { *c = Cell::ofFloat(v); }
};

// Strings go by reference: a result must be a string its object keeps alive.
template <>
struct ScriptValue<eString> {
  static constexpr int type = T_STR;
  static const eString& get(const Cell* c) { return c->str(); }
  static void put(Cell* c, const eString& v) { *c = Cell::ofString(v); }
};

// Points and quaternions: one float cell per component.
template <class T, int Script, int N>
struct ScriptFloats {
  static constexpr int type = Script;
  static_assert(sizeof(T) == N * sizeof(float));
  static T get(const Cell* c) {
    float v[N];
    for (int k = 0; k < N; ++k) v[k] = c[k].f;
    T t;
    std::memcpy(&t, v, sizeof t);
    return t;
  }
  static void put(Cell* c, const T& t) {
    float v[N];
    std::memcpy(v, &t, sizeof t);
    for (int k = 0; k < N; ++k) c[k] = Cell::ofFloat(v[k]);
  }
};
template <>
struct ScriptValue<ePoint2> : ScriptFloats<ePoint2, T_PT2F, 2> {};
template <>
struct ScriptValue<ePoint3> : ScriptFloats<ePoint3, T_PT3F, 3> {};
template <>
struct ScriptValue<eQuat> : ScriptFloats<eQuat, T_QUATF, 4> {};

// References to objects: the script keyword by class (an Actor, a gadget, a
// node, any other object). A cell holds the eObject address.
template <class T>
constexpr int scriptRefType() {
  if constexpr (std::is_same_v<std::remove_const_t<T>, Actor>)
    return T_ACTOR;
  else if constexpr (std::is_base_of_v<Gadget, T>)
    return T_GADGET;
  else if constexpr (std::is_base_of_v<eNode, T>)
    return T_NODE;
  else
    return T_OBJECT;
}
template <class T>
struct ScriptValue<T*, std::enable_if_t<std::disjunction_v<std::is_same<std::remove_const_t<T>, Actor>,
                                                            std::is_base_of<eObject, T>>>> {
  static constexpr int type = scriptRefType<T>();
  static T* get(const Cell* c) { return static_cast<T*>(c->o); }
  static void put(Cell* c, T* v) { *c = Cell::ofObject(const_cast<std::remove_const_t<T>*>(v)); }
};

// Parameters may be taken by value or by const reference.
template <class T>
using ScriptValueOf = ScriptValue<std::remove_cv_t<std::remove_reference_t<T>>>;

// Moving one value on the data stack: push writes at top and returns the new
// top; pop takes the value below top and returns the new top.
template <class T>
Cell* pushCell(Cell* top, const T& v) {
  ScriptValueOf<T>::put(top, v);
  return top + _TypeWidths[ScriptValueOf<T>::type];
}
template <class T>
Cell* popCell(Cell* top, T& v) {
  top -= _TypeWidths[ScriptValueOf<T>::type];
  v = ScriptValueOf<T>::get(top);
  return top;
}
