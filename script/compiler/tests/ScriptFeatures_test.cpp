#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/eMsg.h"
#include "script/compiler/Semantic.h"
#include "script/compiler/tests/compilerKit.h"

using namespace compilerKit;

// A gadget with a listener that hears every message (no message name) beside
// one that hears "tick".
class HearAllProbe : public Gadget {
 public:
  E_CLASS(HearAllProbe)
  E_HANDLER()
};

namespace {

int hearAll(eObject*, eMsg*) { return 1; }

E_FEATURES(kHearAllFeatures)
  E_LISTENER(nullptr, hearAll, eFloat),
  E_LISTENER("tick", hearAll),
E_FEATURES_END

}  // namespace

E_REGISTER(HearAllProbe, Gadget, 0x7C0FF12);

E_TABLE_HANDLER(HearAllProbe, Gadget, kHearAllFeatures)

namespace {

struct ScriptFeatures : CompilerTest {
  // "*" for a message anyone may send, else its senders joined by ",".
  static std::string sendersOf(ClassInfo* list, const char* message) {
    const Feature* f = nullptr;
    for (const Feature& g : *list)
      if (g.kind == FK_MSG && std::string(g.name) == message) f = &g;
    if (!f) return "-";
    if (!f->senders()) return "*";
    std::string text;
    for (const eString& s : *f->senders()) text += (text.empty() ? "" : ",") + std::string(*s);
    return text;
  }
};

TEST_F(ScriptFeatures, MessagesAndTheirSenders) {
  eRef<Script> a = compile("scripts/A.def",
                           "actor A {\n"
                           "  gadget CompilerProbe probe\n"
                           "  when me.a() { } when Hero.a() { }\n"
                           "  when world.b() { } when me.b() { }\n"
                           "  when me.c() { } default state S { when world.c() { } }\n"
                           "  when probe.ping() { }\n"
                           "}\n");
  ASSERT_TRUE(a);
  std::unique_ptr<ClassInfo> list(extractScriptFeatures(a));
  const struct {
    const char* message;
    const char* senders;
  } cases[] = {{"a", ".,Hero"}, {"b", "*"}, {"c", "*"}, {"ping", "-"}, {"hear", "*"}};
  for (const auto& c : cases) EXPECT_EQ(sendersOf(list.get(), c.message), c.senders) << c.message;
  for (const Feature& f : *list)
    if (std::string(f.name) == "hear") EXPECT_EQ(f.typeInfo, &eFloat::_TypeInfo);
  EXPECT_NE(list->findFeature("a", FK_MSG), nullptr);  // sorted again
}

// A listener that hears every message stays in the list, nameless and
// accepted from anyone, beside the named ones.
TEST_F(ScriptFeatures, AListenerOfEveryMessageIsKeptNameless) {
  eRef<Script> a = compile("scripts/A.def",
                           "actor A {\n"
                           "  gadget HearAllProbe ears\n"
                           "  when me.tick() { }\n"
                           "}\n");
  ASSERT_TRUE(a);
  std::unique_ptr<ClassInfo> list(extractScriptFeatures(a));
  const Feature* nameless = list->findFeature("", FK_MSG);
  ASSERT_NE(nameless, nullptr);
  EXPECT_EQ(nameless->typeInfo, &eFloat::_TypeInfo);
  EXPECT_EQ(nameless->senders(), nullptr);
  EXPECT_EQ(sendersOf(list.get(), "tick"), "*") << "the listener's message is taken from anyone";
}

}  // namespace
