#include "script/compiler/Context.h"

#include <gtest/gtest.h>

#include "engine/scene/eNode.h"
#include "script/compiler/grammar.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/Gadget.h"

namespace {

TEST(Context, SymbolTableHoldsTypeNamesReturnAndKeywords) {
  Context context;
  const struct {
    const char* name;
    int token;
    int type;  // for type names
  } cases[] = {
      {"int", 324, T_INT},  {"quatf", 324, T_QUATF}, {"str", 324, T_STR}, {"void", 290, 0},  // keywords hide type names
      {"gadget", 264, 0},   {"actor", 259, 0},       {"node", 307, 0},    {"return", 273, 0},
      {"function", 319, 0}, {"object", 324, T_OBJECT},
  };
  for (const auto& c : cases) {
    const Symbol* s = context.keywordTable.get(c.name);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->token, c.token) << c.name;
    if (c.token == 324) {
      EXPECT_EQ(s->type, c.type) << c.name;
    }
  }
  EXPECT_EQ(context.returnSymbol, context.keywordTable.get("return"));
  EXPECT_EQ(context.keywordTable.get("ref"), nullptr);
  EXPECT_EQ(context.keywordTable.get("list"), nullptr);
  context.setSourceName("scripts/a.def");
  EXPECT_STREQ(context.sourceName, "scripts/a.def");
}

TEST(Context, StandardTypesAreMadeOnceAndShared) {
  Context first;
  EXPECT_EQ(Context::getStdType(T_INT), &Context::_StdExtTypesStorage[T_INT]);
  EXPECT_STREQ(*Context::getStdType(T_INT)->_name, "int");
  EXPECT_STREQ(*Context::getStdType(T_ERROR)->_name, "<error>");
  const struct {
    Type type;
    const eTypeInfo* cls;
    const char* text;
  } refs[] = {{T_NODE, &eNode::_TypeInfo, "c++ node eNode"},
              {T_GADGET, &Gadget::_TypeInfo, "c++ gadget Gadget"},
              {T_ACTOR, &Actor::_TypeInfo, "c++ node Actor"},
              {T_OBJECT, &eRefCounter::_TypeInfo, "c++ class eRefCounter"}};
  for (int i = 0; i < 4; ++i) {
    const ExtType* t = Context::getStdType(refs[i].type);
    EXPECT_EQ(t->_type, T_REF) << refs[i].text;
    EXPECT_EQ(t->_classType, refs[i].cls) << refs[i].text;
    EXPECT_TRUE(t->isResolved()) << refs[i].text;
    EXPECT_STREQ(*t->toString(), refs[i].text);
    EXPECT_EQ(Context::_OtherExtTypes[i], t) << refs[i].text;  // registered in this order
  }
  const ExtType* null = Context::getNullType();
  EXPECT_STREQ(*null->_name, "<null>");
  EXPECT_EQ(null->_type, T_REF);
  EXPECT_EQ(null->_classType, &eObject::_TypeInfo);
  EXPECT_EQ(null->_features->length(), 0);
  for (const ExtType* t : Context::_OtherExtTypes) EXPECT_NE(t, null);

  Context second;
  EXPECT_EQ(Context::getNullType(), null);
  EXPECT_EQ(Context::getStdType(T_GADGET), Context::_OtherExtTypes[1]);
}

TEST(Context, LookupRefTypeKeepsTheFirstRegistration) {
  Context context;
  const int count = Context::_OtherExtTypes.length();
  const yyltype at{0, 4, 2, 4, 6, "scripts/a.def", nullptr};
  ++Context::_RecursionDepth;
  ExtType* hero = Context::lookupRefType(&at, "scripts/lookupTestHero", nullptr);
  EXPECT_EQ(Context::_OtherExtTypes.length(), count + 1);
  EXPECT_EQ(hero->_type, T_REF);
  EXPECT_EQ(hero->_classType, nullptr);
  EXPECT_EQ(hero->_location.first_line, 4);
  EXPECT_EQ(hero->_recursionDepth, Context::_RecursionDepth);
  --Context::_RecursionDepth;
  EXPECT_EQ(Context::lookupRefType(nullptr, "scripts/lookupTestHero", &Gadget::_TypeInfo), hero);
  EXPECT_EQ(hero->_classType, nullptr);  // a found type keeps its class
  EXPECT_EQ(hero->_recursionDepth, Context::_RecursionDepth);
  EXPECT_EQ(Context::_OtherExtTypes.length(), count + 1);
}

}  // namespace
