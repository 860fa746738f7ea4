// Native member calls: the table of native member functions that classes
// register through the feature protocol for the member-call instructions.
//
// Every native member is reached through a typed thunk of its own, made from
// its C++ signature: a simple member's thunk pops its argument
// cells, calls the member and pushes its result cells; a stack member works
// on the data stack itself. Both get the stack top (the next free cell) and
// return the new one.
//
// A signature code describes the shape to the compiler: bit 31 marks a stack
// member; the rest is a base-25 number whose lowest digit is the result type
// and whose higher digits, from the second lowest up, are the parameter types.
#pragma once
#include <initializer_list>
#include <type_traits>

#include "foundation/eArray.h"
#include "foundation/natives/Cell.h"

using NativeThunk = Cell* (*)(eObject* self, Cell* top);

constexpr u32 kStackMember = 0x80000000u;
constexpr u32 kSimpleMemberLimit = 25 * 25;  // codes from here on have more than one parameter

// The code of a member with this result and these parameters.
constexpr u32 nativeSignature(int result, std::initializer_list<int> params = {}) {
  u32 code = 0;
  for (const int* p = params.end(); p != params.begin();) code = code * 25 + static_cast<u32>(*--p);
  return code * 25 + static_cast<u32>(result);
}

struct NativeMemberFnct {
  NativeThunk member;
  const char* name;  // owned by the registering class
  u32 signature;

  // The number of parameter digits.
  int findNumArgs() const;
  int resultType() const { return static_cast<int>((signature & ~kStackMember) % 25); }
  bool isStack() const { return (signature & kStackMember) != 0; }
};

// Indexes are the operands of the member-call instructions.
extern eArray<NativeMemberFnct> _NativeMemberFncts;

// The row of (name, member, signature), added when new.
int indexOfNativeMemberFnct(const char* name, NativeThunk member, u32 signature);

// ---- Typed thunks ----

template <class T>
constexpr int cellsOf() {
  return _TypeWidths[ScriptValueOf<T>::type];
}

// Pops the argument of a call of at most one parameter, makes the call and
// pushes its result. A string result must be one its object keeps alive.
template <class R, class... P, class Call>
Cell* callOnStack(Cell* top, Call call) {
  static_assert(sizeof...(P) <= 1, "a native call of several parameters works on the stack itself");
  static_assert(ScriptValueOf<R>::type != T_STR || std::is_reference_v<R>,
                "a native string result must be a reference to a string its object keeps");
  const Cell* arg = top;
  if constexpr (sizeof...(P) == 1) arg = top -= (cellsOf<P>() + ...);
  if constexpr (std::is_void_v<R>) {
    call(ScriptValueOf<P>::get(arg)...);
    return top;
  } else {
    ScriptValueOf<R>::put(top, call(ScriptValueOf<P>::get(arg)...));
    return top + cellsOf<R>();
  }
}

template <class F>
struct CallShape;
template <class R, class... P>
struct CallShape<R (*)(P...)> {
  using Result = R;
  static constexpr u32 signature() { return nativeSignature(ScriptValueOf<R>::type, {ScriptValueOf<P>::type...}); }
  template <class Call>
  static Cell* onStack(Cell* top, Call call) {
    return callOnStack<R, P...>(top, call);
  }
};
template <class C, class R, class... P>
struct CallShape<R (C::*)(P...)> : CallShape<R (*)(P...)> {
  using Class = C;
};
template <class C, class R, class... P>
struct CallShape<R (C::*)(P...) const> : CallShape<R (C::*)(P...)> {};
template <class R, class... P>
struct CallShape<R (*)(P...) noexcept> : CallShape<R (*)(P...)> {};
template <class C, class R, class... P>
struct CallShape<R (C::*)(P...) noexcept> : CallShape<R (C::*)(P...)> {};
template <class C, class R, class... P>
struct CallShape<R (C::*)(P...) const noexcept> : CallShape<R (C::*)(P...)> {};

// A simple member: at most one parameter; its code comes from its C++ types.
template <auto Fn>
struct NativeMember {
  using Shape = CallShape<decltype(Fn)>;
  using C = typename Shape::Class;
  static constexpr u32 signature = Shape::signature();
  static Cell* thunk(eObject* self, Cell* top) {
    C* object = static_cast<C*>(self);
    return Shape::onStack(top, [object](auto&&... a) -> typename Shape::Result { return (object->*Fn)(a...); });
  }
};

// A stack member, Cell* (C::*)(Cell* top): pops and pushes for itself; its
// code is given where it is declared.
template <auto Fn>
struct NativeStackMember {
  using C = typename CallShape<decltype(Fn)>::Class;
  static Cell* thunk(eObject* self, Cell* top) { return (static_cast<C*>(self)->*Fn)(top); }
};
