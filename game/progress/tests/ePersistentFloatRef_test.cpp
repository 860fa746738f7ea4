#include "game/progress/ePersistentFloatRef.h"

#include <gtest/gtest.h>

#include "game/progress/tests/progressKit.h"

namespace {

using progressKit::printed;

struct PersistentFloatRef : progressKit::ProgressTest {
  static eRef<ePersistentFloatRef> ref(int id) {
    eRef<ePersistentFloatRef> r = new ePersistentFloatRef;
    r->ID = id;
    return r;
  }
  static int option(const char* text) {
    eRefMsg msg("parseOption", new eString2(eString(text)));
    return ePersistentFloatRef::handler(nullptr, &msg);
  }
};

TEST_F(PersistentFloatRef, GadgetsWithOneIDShareThePoolElement) {
  eRef<ePersistentFloatRef> a = ref(5), b = ref(5);
  theGame.setPersistentFloat(5, 2.0f);
  eMsg inc(eString("inc"));
  EXPECT_EQ(a->vhandler(&inc), 1);
  EXPECT_EQ(theGame.getPersistentFloat(5), 3.0f);
  EXPECT_EQ(b->get(), 3.0f);

  eRefMsg mul("mul", new eFloat(2.0f));
  EXPECT_EQ(b->vhandler(&mul), 1);
  eFloat five(5.0f);
  EXPECT_TRUE(a->getStatus(eString("gt"), &five));  // 6 > 5, read fresh
  eMsg unknown(eString("nothing"));
  EXPECT_EQ(a->vhandler(&unknown), -1);

  b->restart();  // the gadget's own copy, until the next use
  EXPECT_EQ(b->value, 0.0f);
  EXPECT_EQ(b->get(), 6.0f);
  EXPECT_EQ(theGame.getPersistentFloat(5), 6.0f);
}

TEST_F(PersistentFloatRef, AnIDOutsideThePoolIsFatalAtTheFirstUse) {
  eRef<ePersistentFloatRef> bad = ref(40);
  bad->restart();  // harmless
  struct Case {
    const char* name;
    void (*use)(ePersistentFloatRef*);
  };
  const Case cases[] = {
      {"message",
       [](ePersistentFloatRef* r) {
         eMsg inc(eString("inc"));
         r->vhandler(&inc);
       }},
      {"status",
       [](ePersistentFloatRef* r) {
         eFloat one(1.0f);
         r->getStatus(eString("eq"), &one);
       }},
      {"read", [](ePersistentFloatRef* r) { r->get(); }},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          c.use(bad.get());
        },
        testing::ExitedWithCode(1), "ID <40> out of range\\. Valid range is \\[0\\.\\.32>")
        << c.name;
}

TEST_F(PersistentFloatRef, OptionsSetTheNewGameDefaults) {
  std::string said = printed([] {
    EXPECT_EQ(option("-setpf3=1.5"), 1);
    EXPECT_EQ(option("-setpb127"), 1);
    EXPECT_EQ(option("-setpb0x10"), 1);
  });
  EXPECT_EQ(said, "setpf #3 = 1.5\nenableDefaultBool: 127\nsetpb #127 = 1\nenableDefaultBool: 16\nsetpb #16 = 1\n");
  EXPECT_EQ(option("-other"), -1);
  EXPECT_EQ(theGame.getPersistentFloat(3), 0.0f);
  theGame.newGame();
  EXPECT_EQ(theGame.getPersistentFloat(3), 1.5f);
  EXPECT_TRUE(theGame.getPersistentBool(127));
  EXPECT_TRUE(theGame.getPersistentBool(16));

  struct Case {
    const char* option;
    const char* message;
  };
  const Case cases[] = {
      {"-setpf3", "unable to parse -setpf3"},
      {"-setpf32=1", "-setpf32=1: ID <32> out of range\\. Valid range is \\[0\\.\\.32>"},
      {"-setpb", "unable to parse -setpb"},
      {"-setpb128", "-setpb128: ID <128> out of range\\. Valid range is \\[0\\.\\.128>"},
      {"-setpb-1", "-setpb-1: ID <-1> out of range"},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          option(c.option);
        },
        testing::ExitedWithCode(1), c.message)
        << c.option;
}

}  // namespace
