// The record of a link table: which slots a link struct has, whether each is
// still at its default, and which of them a program may leave so (seams).
// Lower code reaches upper code through link structs (a struct of slots with
// working defaults, read through a function, set whole by its one owner); the
// line below each struct lists its slots, and the record registers itself when
// the program starts, so checkLinks() (main/links.h) sees every table linked
// into the program and every slot listed in it without a list of its own.
//
//   struct eSkyLink {
//     void (*reloadTextures)(eNode* node) = [](eNode*) {};
//     eNode* (*extra)() = [] { return nullptr; };
//   };
//   const eSkyLink& skyLink();
//   void setSkyLink(const eSkyLink& link);
//   E_LINK_TABLE(eSkyLink, skyLink, setSkyLink,
//                E_SLOT(reloadTextures),
//                E_SEAM(extra, "the reason a program may leave it unset"));
//
// A slot is unset while it equals the slot of a freshly made table. Every slot
// of the struct is listed (slots are pointers, so a slot left out of the list
// fails the build); a required one (E_SLOT) left unset stops the game and the
// test programs, a seam (E_SEAM) carries the one-line reason why a program may
// leave it at its default. The macro stands at namespace scope after the
// table's two functions.
#pragma once
#include <iterator>
#include <span>
#include <vector>

struct eLinkSlot {
  const char* name;
  const char* seam;  // null: required
  bool (*unset)();   // still equal to the default
};

class eLinkTable {
 public:
  eLinkTable(const char* name, void (*reset)(), std::span<const eLinkSlot> slots);
  eLinkTable(const eLinkTable&) = delete;
  eLinkTable& operator=(const eLinkTable&) = delete;

  const char* name;
  // Sets the table to a freshly made one (every slot at its default).
  void (*reset)();
  std::vector<eLinkSlot> slots;

  // Every table of the program, in no particular order.
  static const std::vector<const eLinkTable*>& all();
};

template <class Link>
struct eLinkTableOf;

#define E_LINK_TABLE(Type, get, set, ...)                                                    \
  template <>                                                                                \
  struct eLinkTableOf<Type> {                                                                \
    using L = Type;                                                                          \
    static const L& current() { return get(); }                                              \
    static void reset() { set(L{}); }                                                        \
    static constexpr eLinkSlot kSlots[] = {__VA_ARGS__};                                     \
    static_assert(sizeof(L) == std::size(kSlots) * sizeof(void*), #Type ": list every slot"); \
    static inline const eLinkTable table{#Type, reset, kSlots};                               \
  }

#define E_SLOT(slot) eLinkSlot{#slot, nullptr, [] { return current().slot == L{}.slot; }}
#define E_SEAM(slot, reason) eLinkSlot{#slot, reason, [] { return current().slot == L{}.slot; }}
