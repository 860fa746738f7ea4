#include "script/runtime/ExtType.h"

#include <gtest/gtest.h>

#include "foundation/natives/Gadget.h"

namespace {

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
