#include "foundation/natives/eEnumMsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/tests/deathTest.h"
#include "foundation/natives/Gadget.h"
#include "foundation/eMsg.h"

namespace {

// A float gadget with the usual mix of features, and a subclass adding more.
class TestFloat : public Gadget {
 public:
  E_CLASS(TestFloat)
  E_HANDLER()
  float get() const { return value; }
  Cell* setRange(Cell* top) { return top - 2; }
  static int onHit(eObject*, eMsg*) { return 1; }
  float value = 0;
  bool visible = true;
  eString label;
  Gadget* partner = nullptr;
};

class TestSessionFloat : public TestFloat {
 public:
  E_CLASS(TestSessionFloat)
  E_HANDLER()
  int count = 0;
};

// Declares a property its parent already declares.
class TestDupFloat : public TestFloat {
 public:
  E_CLASS(TestDupFloat)
  E_HANDLER()
};

E_FEATURES(kTestFloatFeatures)
  E_MSG("set", eFloat),
  E_MSG("set", TestFloat),
  E_MSG("reset"),
  E_STATUS("reset"),
  E_STATUS("isAbove", eFloat),
  E_EVENT("changed"),
  E_FPROP("value", TestFloat, value, 2.5f),
  E_BPROP("visible", TestFloat, visible, true),
  E_SPROP("label", TestFloat, label, "none"),
  E_GPROP("partner", TestFloat, partner, TestFloat),
  FeatureDecl::iprop("mode", kPropChanged, 3),
  E_FCONST("HALF", 0.5f),
  E_SIMPLE_PROC("get", TestFloat, get),
  E_STACK_PROC("setRange", TestFloat, setRange, T_VOID, T_FLOAT, T_FLOAT),
  E_LISTENER("hit", &TestFloat::onHit, eFloatTriple),
E_FEATURES_END

E_FEATURES(kTestSessionFloatFeatures)
  E_IPROP("count", TestSessionFloat, count, 0),
  E_ICONST("MAX", 7),
  E_MSG("set", eFloatPair),
E_FEATURES_END

E_FEATURES(kTestDupFloatFeatures)
  E_FPROP("value", TestFloat, value, 1.0f),
E_FEATURES_END

}  // namespace

E_TABLE_HANDLER(TestFloat, Gadget, kTestFloatFeatures)
E_TABLE_HANDLER(TestSessionFloat, TestFloat, kTestSessionFloatFeatures)
E_TABLE_HANDLER(TestDupFloat, TestFloat, kTestDupFloatFeatures)

E_REGISTER(TestFloat, Gadget, 0x7E5A0A01);
E_REGISTER(TestSessionFloat, TestFloat, 0x7E5A0A02);
E_REGISTER(TestDupFloat, TestFloat, 0x7E5A0A03);

namespace {

const u32 kMsg = featureMask(FK_MSG);

struct Row {
  FeatureKind kind;
  int type;
  const char* name;
  std::intptr_t data;
  const eTypeInfo* typeInfo;
};

std::intptr_t offsetOf(const void* member, const TestSessionFloat& g) {
  return static_cast<const char*>(member) - reinterpret_cast<const char*>(&g);
}

TEST(ExtractFeatures, ListsClassAndAncestorsSortedByName) {
  _NativeMemberFncts.empty();
  FeatureList* list = extractFeatures(&TestSessionFloat::_TypeInfo);
  const TestSessionFloat g;
  const std::intptr_t halfBits = 0x3F000000;
  // Entries of one name keep their declaration order: the class's own first.
  const Row expected[] = {
      {FK_CONST, T_FLOAT, "HALF", halfBits, nullptr},
      {FK_CONST, T_INT, "MAX", 7, nullptr},
      {FK_EVENT, T_VOID, "changed", 0, nullptr},
      {FK_PROP, T_INT, "count", offsetOf(&g.count, g), nullptr},
      {FK_NATIVE_FNCT, T_FLOAT, "get", 0, nullptr},
      {FK_STATUS, T_BOOL, "isAbove", 0, &eFloat::_TypeInfo},
      {FK_PROP, T_STR, "label", offsetOf(&g.label, g), nullptr},
      {FK_PROP, T_INT, "mode", kPropChanged, nullptr},
      {FK_PROP, T_GADGET, "partner", offsetOf(&g.partner, g), &TestFloat::_TypeInfo},
      {FK_MSG, T_VOID, "reset", 0, nullptr},
      {FK_STATUS, T_BOOL, "reset", 0, nullptr},
      {FK_MSG, T_VOID, "set", 0, &eFloatPair::_TypeInfo},
      {FK_MSG, T_VOID, "set", 0, &eFloat::_TypeInfo},
      {FK_MSG, T_VOID, "set", 0, &TestFloat::_TypeInfo},
      {FK_NATIVE_FNCT, T_VOID, "setRange", 1, nullptr},
      {FK_PROP, T_FLOAT, "value", offsetOf(&g.value, g), nullptr},
      {FK_PROP, T_BOOL, "visible", offsetOf(&g.visible, g), nullptr},
  };
  ASSERT_EQ(list->length(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < list->length(); ++i) {
    const Feature& f = (*list)[i];
    const Row& r = expected[i];
    SCOPED_TRACE(r.name);
    EXPECT_STREQ(f.name, r.name);
    EXPECT_EQ(f.kind, r.kind);
    EXPECT_EQ(f.type, r.type);
    EXPECT_EQ(f.data, r.data);
    EXPECT_EQ(f.typeInfo, r.typeInfo);
  }
  EXPECT_EQ(list->findConst("HALF")->floatValue(), 0.5f);
  EXPECT_EQ(list->cls, &TestSessionFloat::_TypeInfo);

  // The native functions' rows: the simple one's code comes from its C++ type.
  ASSERT_EQ(_NativeMemberFncts.length(), 2);
  EXPECT_STREQ(_NativeMemberFncts[0].name, "get");
  EXPECT_EQ(_NativeMemberFncts[0].signature, nativeSignature(T_FLOAT));
  EXPECT_EQ(_NativeMemberFncts[1].signature, kStackMember | nativeSignature(T_VOID, {T_FLOAT, T_FLOAT}));
  delete list;

  // Extracting again finds the same rows.
  delete extractFeatures(&TestFloat::_TypeInfo);
  EXPECT_EQ(_NativeMemberFncts.length(), 2);
}

TEST(ExtractFeatures, RootHandlersDeclareNothing) {
  for (const eTypeInfo* cls : {&Gadget::_TypeInfo, &eRefCounter::_TypeInfo, &eObject::_TypeInfo}) {
    FeatureList* list = extractFeatures(cls);
    EXPECT_EQ(list->length(), 0) << cls->getName();
    delete list;
  }
}

TEST(ExtractFeatures, ADuplicateFeatureIsFatal) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        extractFeatures(&TestDupFloat::_TypeInfo);
      },
      testing::ExitedWithCode(1), "Class TestDupFloat has duplicated feature 'prop value'\\.");
}

TEST(ExtractFeatures, SimpleProceduresTakeAtMostOneKnownParameter) {
  FeatureList list(&TestFloat::_TypeInfo);
  ExtractEnumMsg msg(&list);
  NativeThunk fn = NativeMember<&TestFloat::get>::thunk;
  msg.enumSimpleProc("inc", fn, &TestFloat::_TypeInfo, 130);  // int inc(int)
  ASSERT_NE(list.findFeature("inc", FK_NATIVE_FNCT), nullptr);
  EXPECT_EQ(list.findFeature("inc")->type, T_INT);

  struct Case {
    u32 code;
    const char* message;
  };
  const Case fatal[] = {
      {3251, "'enumSimpleProc' cannot be used with more than 1 arg\\.\nUse 'enumStackProc'\\."},  // void (int, int)
      {T_LIST, "Class TestFloat: native function 'bad' has an unknown signature code 24\\."},
      {T_VOID + 25 * T_VOID, "Class TestFloat: native function 'bad' has an unknown signature code 26\\."},
      {T_ERROR + 25 * T_INT, "Class TestFloat: native function 'bad' has an unknown signature code 125\\."},
  };
  for (const Case& c : fatal)
    EXPECT_EXIT(
        {
          consoleToStderr();
          msg.enumSimpleProc("bad", fn, &TestFloat::_TypeInfo, c.code);
        },
        testing::ExitedWithCode(1), c.message)
        << c.code;
}

class FeatureLookup : public testing::Test {
 protected:
  void SetUp() override { list = extractFeatures(&TestSessionFloat::_TypeInfo); }
  void TearDown() override { delete list; }
  FeatureList* list = nullptr;
};

TEST_F(FeatureLookup, OverloadsResolveByArgumentClass) {
  struct Case {
    const eTypeInfo* arg;
    const eTypeInfo* declared;  // null: no match
  };
  const Case cases[] = {
      {&TestFloat::_TypeInfo, &TestFloat::_TypeInfo},
      {&TestSessionFloat::_TypeInfo, &TestFloat::_TypeInfo},  // a subclass takes its base's overload
      {&eFloat::_TypeInfo, &eFloat::_TypeInfo},
      {&eFloatPair::_TypeInfo, &eFloatPair::_TypeInfo},
      {nullptr, nullptr},
      {&eFloatTriple::_TypeInfo, nullptr},
  };
  for (const Case& c : cases) {
    Feature* f = list->findFFeatureByTypeAndMask("set", c.arg, kMsg);
    SCOPED_TRACE(c.arg ? c.arg->getName() : "no argument");
    if (!c.declared) {
      EXPECT_EQ(f, nullptr);
      continue;
    }
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->typeInfo, c.declared);
  }
  // Only kinds in the mask count; no argument matches a declaration without one.
  EXPECT_EQ(list->findFFeatureByTypeAndMask("set", &eFloat::_TypeInfo, featureMask(FK_STATUS)), nullptr);
  EXPECT_EQ(list->findFFeatureByTypeAndMask("reset", nullptr, featureMask(FK_STATUS))->kind, FK_STATUS);
  EXPECT_EQ(list->findFFeatureByTypeAndMask("nothing", nullptr, ~0u), nullptr);
}

TEST_F(FeatureLookup, PossibleArgumentsInTableOrder) {
  EXPECT_STREQ(*list->getFeaturePossibleArguments("set", kMsg), "(float, float) or (float) or (TestFloat)");
  EXPECT_STREQ(*list->getFeaturePossibleArguments("reset", kMsg), "()");
  EXPECT_STREQ(*list->getFeaturePossibleArguments("nothing", kMsg), "");
}

TEST_F(FeatureLookup, ANameUnderSeveralKindsIsFoundForEach) {
  EXPECT_EQ(list->findFeature("reset", FK_MSG)->kind, FK_MSG);
  EXPECT_EQ(list->findFeature("reset", FK_STATUS)->kind, FK_STATUS);
  EXPECT_EQ(list->findFeature("reset", FK_PROP), nullptr);
  EXPECT_EQ(list->findConst("MAX")->data, 7);
  EXPECT_EQ(list->findConst("count"), nullptr);
  EXPECT_STREQ(list->findFeature("set")->name, "set");
  EXPECT_EQ(list->findFeature("zzz"), nullptr);
  EXPECT_EQ(findFeature("a", nullptr, 0), nullptr);
}

TEST_F(FeatureLookup, DumpPropsLinesUpTheDots) {
  testing::internal::CaptureStdout();
  list->dumpProps("TestSessionFloat");
  const std::string pad(40 - std::strlen("float TestSessionFloat"), ' ');
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\n" + pad + "float TestSessionFloat.value\n"), std::string::npos) << out;
  EXPECT_EQ(out.substr(0, out.find('\n')), std::string(40 - 20, ' ') + "int TestSessionFloat.count");
  testing::internal::CaptureStdout();
  list->dumpProps("AnOwnerWhoseNameIsLongerThanForty____");
  const std::string longOwner = testing::internal::GetCapturedStdout();
  EXPECT_EQ(longOwner.substr(0, longOwner.find('\n')), "int AnOwnerWhoseNameIsLongerThanForty____.count");
}

// Records every declaration it hears, defaults included.
class SpyEnumMsg : public eEnumMsg {
 public:
  void enumAutoBProp3(const char* name, int field, bool def) override { log(name, field, def ? "true" : "false"); }
  void enumAutoFProp3(const char* name, int field, float def) override { log(name, field, std::to_string(def)); }
  void enumAutoIProp3(const char* name, int field, int def) override { log(name, field, std::to_string(def)); }
  void enumAutoSProp3(const char* name, int field, const char* def) override { log(name, field, def); }
  void enumAutoGProp3(const char* name, int field, const eTypeInfo* cls) override { log(name, field, cls->getName()); }
  void enumListener3(const char* name, ListenerFn fn, const eTypeInfo* cls) override {
    log(name, fn == &TestFloat::onHit, cls->getName());
  }
  void log(const char* name, int field, const std::string& value) {
    heard.push_back(std::string(name) + "@" + std::to_string(field) + "=" + value);
  }
  std::vector<std::string> heard;
};

TEST(FeatureTable, DeliversDefaultsAndListenersToTheMessage) {
  SpyEnumMsg spy;
  TestFloat g;
  EXPECT_EQ(eEnumMsg::from(&spy), &spy);
  EXPECT_EQ(g.vhandler(&spy), -1);  // the root's answer comes back
  const auto at = [&g](const void* member) { return std::to_string(static_cast<const char*>(member) -
                                                                     reinterpret_cast<const char*>(&g)); };
  const std::vector<std::string> expected = {
      "value@" + at(&g.value) + "=2.500000", "visible@" + at(&g.visible) + "=true",
      "label@" + at(&g.label) + "=none",     "partner@" + at(&g.partner) + "=TestFloat",
      "mode@0=3",                            "hit@1=eFloatTriple",
  };
  EXPECT_EQ(spy.heard, expected);

  // A message named "enum" that is no eEnumMsg, and an eEnumMsg renamed, are not asked.
  eMsg plain{eString("enum")};
  EXPECT_EQ(eEnumMsg::from(&plain), nullptr);
  spy.name = "other";
  EXPECT_EQ(eEnumMsg::from(&spy), nullptr);
}

TEST(FeatureTable, RegistryRecord) {
  const eTypeInfo* r = eTypeInfo::getTypeInfoByName("eEnumMsg");
  ASSERT_EQ(r, &eEnumMsg::_TypeInfo);
  EXPECT_EQ(r->getUID(), 0x1020F043u);
  EXPECT_EQ(r->getParent(), &eMsg::_TypeInfo);
  EXPECT_EQ(r->getFlags(), eTypeInfo::kAbstract);
  EXPECT_EQ(r->newObject(), nullptr);
  EXPECT_STREQ(*eEnumMsg().name, "enum");
}

}  // namespace
