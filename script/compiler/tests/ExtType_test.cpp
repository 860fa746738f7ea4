#include "script/compiler/ExtType.h"

#include <gtest/gtest.h>

#include "foundation/natives/Gadget.h"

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

TEST(ExtType, DescribesItselfAndKnowsWhenResolved) {
  ExtType basic;
  basic._type = T_INT;
  basic._name = "int";
  EXPECT_TRUE(basic.isResolved());
  EXPECT_STREQ(*basic.toString(), "int");
  EXPECT_EQ(basic._location.first_line, 0);

  ExtType gadget;
  gadget._type = T_REF;
  gadget._name = "Gadget";
  EXPECT_FALSE(gadget.isResolved());
  EXPECT_STREQ(*gadget.toString(), "ref");
  gadget._classType = &Gadget::_TypeInfo;
  EXPECT_FALSE(gadget.isResolved());
  gadget._features = extractFeatures(&Gadget::_TypeInfo);  // owned from here on
  EXPECT_TRUE(gadget.isResolved());
  EXPECT_STREQ(*gadget.toString(), "c++ gadget Gadget");

  ExtType object;
  object._type = T_REF;
  object._classType = &eRefCounter::_TypeInfo;
  EXPECT_STREQ(*object.toString(), "c++ class eRefCounter");

  ExtType script;
  script._type = T_REF;
  script._name = "scripts/hero";
  script._script = new Script;
  script._classType = &eRefCounter::_TypeInfo;
  EXPECT_STREQ(*script.toString(), "actor scripts/hero");

  testing::internal::CaptureStdout();
  script.print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "(ref)");
}

}  // namespace
