#include "script/runtime/NativeFnct.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/natives/tests/cellStack.h"

namespace {

TEST(NativeFunctions, TableAndCalls) {
  const char* names[] = {"print", "println", "printf", "printi", "printz", "prints", "sinf",  "cosf",
                         "tanf",  "asinf",   "acosf",  "atanf",  "lnf",    "expf",   "sqrtf", "absf"};
  for (int i = 0; i < 16; ++i) EXPECT_STREQ(_NativeFncts[i].name, names[i]);
  EXPECT_EQ(_NativeFncts[16].name, nullptr);
  EXPECT_EQ(_NativeFncts[16].function, nullptr);
  EXPECT_EQ(_NativeFncts[0].function, nullptr);
  EXPECT_EQ(_NativeFncts[1].param, T_LIST);
  EXPECT_EQ(_NativeFncts[5].param, T_STR);
  EXPECT_EQ(_NativeFncts[4].param, T_BOOL);
  EXPECT_EQ(_NativeFncts[15].result, T_FLOAT);
  EXPECT_STREQ(_ParamDescriptions[7], "fff");

  CellStack s;
  s.push(Cell::ofFloat(2.0f));
  s.top = _NativeFncts[14].function(s.top);  // "sqrtf"
  ASSERT_EQ(s.depth(), 1);
  EXPECT_EQ(s.cells[0].f, std::sqrt(2.0f));
  s.cells[0] = Cell::ofFloat(-4.f);
  s.top = _NativeFncts[15].function(s.top);  // "absf"
  EXPECT_EQ(s.cells[0].f, 4.f);
  s.top = _NativeFncts[2].function(s.top);  // "printf" pops and pushes nothing
  EXPECT_EQ(s.depth(), 0);
}

}  // namespace
