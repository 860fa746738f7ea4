#include "foundation/natives/NativeMemberFnct.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/eCloner.h"
#include "foundation/eMsg.h"
#include "foundation/natives/Gadget.h"
#include "foundation/natives/tests/cellStack.h"

namespace {

class Probe : public Gadget {
 public:
  E_CLASS(Probe)
  int twice(int v) { return 2 * v; }
  void move(ePoint3 by) { pos = pos + by; }
  const ePoint3& where() const { return pos; }
  void turn(const eQuat& q) { rot = q; }
  const eString& label() const { return text; }
  void rename(const eString& s) { text = s; }
  bool isNamed() const { return !text.isEmpty(); }
  s8 level() const { return -3; }
  Gadget* self() { return this; }
  void pair(Gadget* g) { partner = g; }
  float scale(float f) { return f * 0.5f; }
  void ping() { ++pings; }
  // Pops two floats, pushes their sum.
  Cell* add(Cell* top) {
    top[-2].f += top[-1].f;
    return top - 1;
  }

  ePoint3 pos{0, 0, 0};
  eQuat rot{0, 0, 0, 1};
  eString text;
  Gadget* partner = nullptr;
  int pings = 0;
};

}  // namespace

E_REGISTER(Probe, Gadget, 0x7E5A0101);

namespace {

TEST(NativeSignature, FindNumArgsCountsTheParameterDigits) {
  const struct {
    u32 code;
    int args;
  } cases[] = {
      {1 + 5 * 25 + 5 * 625 + 13 * 15625 + 8 * 390625, 4},  // void (int, int, str, node)
      {kStackMember | (1 + 5 * 25 + 5 * 625 + 13 * 15625 + 8 * 390625), 4},
      {6, 0},
      {156, 1},
      {1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ((NativeMemberFnct{nullptr, "f", c.code}.findNumArgs()), c.args) << c.code;
  EXPECT_EQ(nativeSignature(T_VOID, {T_INT, T_INT, T_STR, T_NODE}), 1 + 5 * 25 + 5 * 625 + 13 * 15625 + 8 * 390625u);
}

TEST(NativeSignature, SimpleMemberCodesComeFromTheirTypes) {
  const struct {
    u32 derived, expected;
  } cases[] = {
      {NativeMember<&Probe::twice>::signature, 130},   // int (int)
      {NativeMember<&Probe::ping>::signature, 1},      // void ()
      {NativeMember<&Probe::isNamed>::signature, 2},   // bool ()
      {NativeMember<&Probe::label>::signature, 13},    // str ()
      {NativeMember<&Probe::where>::signature, 19},    // pt3f ()
      {NativeMember<&Probe::scale>::signature, 156},   // float (float)
      {NativeMember<&Probe::rename>::signature, 326},  // void (str)
      {NativeMember<&Probe::move>::signature, 476},    // void (pt3f)
      {NativeMember<&Probe::turn>::signature, 551},    // void (quatf)
      {NativeMember<&Probe::self>::signature, 7},      // gadget ()
      {NativeMember<&Probe::pair>::signature, 176},    // void (gadget)
      {NativeMember<&Probe::level>::signature, 3},     // byte ()
  };
  for (const auto& c : cases) EXPECT_EQ(c.derived, c.expected);
}

TEST(NativeMemberTable, RowsAreSharedUntilTheTableIsFreed) {
  _NativeMemberFncts.empty();
  NativeThunk twice = NativeMember<&Probe::twice>::thunk;
  NativeThunk scale = NativeMember<&Probe::scale>::thunk;
  EXPECT_EQ(indexOfNativeMemberFnct("twice", twice, 130), 0);
  EXPECT_EQ(indexOfNativeMemberFnct("scale", scale, 156), 1);
  char name[] = "twice";  // compared as text
  EXPECT_EQ(indexOfNativeMemberFnct(name, twice, 130), 0);
  EXPECT_EQ(indexOfNativeMemberFnct("double", twice, 130), 2);
  EXPECT_EQ(indexOfNativeMemberFnct("twice", twice, 130 | kStackMember), 3);
  _NativeMemberFncts.empty();
  EXPECT_EQ(_NativeMemberFncts.length(), 0);
  EXPECT_EQ(indexOfNativeMemberFnct("scale", scale, 156), 0);
  _NativeMemberFncts.empty();
}

TEST(NativeThunks, SimpleMembersPopTheirArgumentAndPushTheirResult) {
  Probe p;
  CellStack s;
  s.push(Cell::ofInt(21));
  s.top = NativeMember<&Probe::twice>::thunk(&p, s.top);
  ASSERT_EQ(s.depth(), 1);
  EXPECT_EQ(s.cells[0].i, 42);

  // A point argument takes three cells; a point result gives three.
  s.top = s.cells;
  for (float f : {1.f, 2.f, 3.f}) s.push(Cell::ofFloat(f));
  s.top = NativeMember<&Probe::move>::thunk(&p, s.top);
  EXPECT_EQ(s.depth(), 0);
  s.top = NativeMember<&Probe::where>::thunk(&p, s.top);
  ASSERT_EQ(s.depth(), 3);
  EXPECT_EQ(s.cells[2].f, 3.f);

  // Narrow integers are pushed sign-extended over the whole cell, truth as 0 or 1.
  s.top = s.cells;
  s.top = NativeMember<&Probe::level>::thunk(&p, s.top);
  s.top = NativeMember<&Probe::isNamed>::thunk(&p, s.top);
  EXPECT_EQ(s.cells[0].bits, -3);
  EXPECT_EQ(s.cells[1].bits, 0);

  // Strings travel borrowed: the cell holds the buffer, no count is taken.
  s.top = s.cells;
  const eString name("crate");
  s.push(Cell::ofString(name));
  s.top = NativeMember<&Probe::rename>::thunk(&p, s.top);
  EXPECT_EQ(p.text.buffer(), name.buffer());
  s.top = NativeMember<&Probe::label>::thunk(&p, s.top);
  EXPECT_EQ(s.cells[0].s, p.text.buffer());
  EXPECT_STREQ(*s.cells[0].str(), "crate");
  EXPECT_EQ(name.buffer()->count, 2);  // name and p.text

  // References are cells holding the object.
  s.top = s.cells;
  s.push(Cell::ofObject(&p));
  s.top = NativeMember<&Probe::pair>::thunk(&p, s.top);
  EXPECT_EQ(p.partner, &p);
  s.top = NativeMember<&Probe::self>::thunk(&p, s.top);
  EXPECT_EQ(s.cells[0].o, &p);
}

TEST(NativeThunks, StackMembersWorkOnTheStackThemselves) {
  Probe p;
  CellStack s;
  s.push(Cell::ofFloat(1.5f));
  s.push(Cell::ofFloat(2.0f));
  s.top = NativeStackMember<&Probe::add>::thunk(&p, s.top);
  ASSERT_EQ(s.depth(), 1);
  EXPECT_EQ(s.cells[0].f, 3.5f);
}

TEST(Boxes, RecordsAndCopies) {
  const struct {
    const char* name;
    u32 uid;
  } boxes[] = {{"eFloat", 0x1020F152}, {"eFloatPair", 0x1020F153}, {"eFloatTriple", 0x1020F154}, {"eString2", 0x1320F152}};
  for (const auto& b : boxes) {
    const eTypeInfo* r = eTypeInfo::getTypeInfoByName(b.name);
    ASSERT_NE(r, nullptr) << b.name;
    EXPECT_EQ(r->getUID(), b.uid);
    EXPECT_EQ(r->getParent(), &eRefCounter::_TypeInfo);
    EXPECT_EQ(r->getHandler(), &eObject::handler);
  }
  eRef<eFloatPair> fresh(static_cast<eFloatPair*>(eFloatPair::newObject()));
  EXPECT_EQ(fresh->a, 0.f);
  EXPECT_EQ(fresh->b, 0.f);

  eFloatPair pair(1.5f, -2.f);
  eCloner cloner;
  eRef<eFloatPair> copy(cloner.clone(&pair));
  EXPECT_NE(copy.get(), &pair);
  EXPECT_EQ(copy->a, 1.5f);
  EXPECT_EQ(copy->b, -2.f);
}

}  // namespace
