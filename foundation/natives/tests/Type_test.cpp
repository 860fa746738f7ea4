#include "foundation/natives/Type.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptTypes, NamesAndWidths) {
  const struct {
    const char* name;
    int width;
  } table[T_COUNT] = {
      {"<error>", 255}, {"void", 0},   {"bool", 1},  {"byte", 1},   {"short", 1}, {"int", 1},    {"float", 1},
      {"gadget", 1},    {"node", 1},   {"actor", 1}, {"object", 1}, {"char", 1},  {"wchar", 1},  {"str", 1},
      {"wstr", 1},      {"vec2f", 2},  {"vec3f", 3}, {"vec4f", 4},  {"pt2f", 2},  {"pt3f", 3},   {"planef", 4},
      {"linef", 3},     {"quatf", 4},  {"ref", 1},   {"list", 255},
  };
  for (int t = 0; t < T_COUNT; ++t) {
    EXPECT_STREQ(_TypeDescription[t], table[t].name) << t;
    EXPECT_EQ(typeWidth(t), table[t].width) << table[t].name;
  }
}

}  // namespace
