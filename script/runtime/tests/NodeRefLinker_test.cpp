// Node paths resolved in a scene, and the three reporting modes of failures.
#include "script/runtime/NodeRefLinker.h"

#include <gtest/gtest.h>

#include "foundation/tests/deathTest.h"
#include "script/runtime/tests/scriptKit.h"

using namespace scriptKit;

namespace {

// $ { outer (actor) { level { a, a { b }, door1, door, #props { chair },
//     me (actor) { deep { lamp }, lamp }, knight (Knight extends Hero),
//     villain (Villain) } } }
struct Links : testing::Test {
  Links() {
    outer = w.actor(nullptr, "outer");
    level = new eGroup(eString("level"), outer);
    new eNode(eString("a"), level);
    eGroup* groupA = new eGroup(eString("a"), level);
    b = new eNode(eString("b"), groupA);
    door1 = new eNode(eString("door1"), level);
    door = new eNode(eString("door"), level);
    chair = new eNode(eString("chair"), new eGroup(eString("#props"), level));
    me = w.actor(nullptr, "me", level);
    deepLamp = new eNode(eString("lamp"), new eGroup(eString("deep"), me));
    lamp = new eNode(eString("lamp"), me);
    knight = w.actor(knightScript.script, "knight", level);
    villain = w.actor(villainScript.script, "villain", level);
  }
  void TearDown() override { NodeRefLinker::_LinkMode = NodeRefLinker::kFatal; }
  eNode* link(const char* path, const eTypeInfo* type = &eNode::_TypeInfo, Actor* from = nullptr,
              const Script* script = nullptr) {
    return NodeRefLinker::link(w.scene, from ? from : me, eString("ref"), eString(path), type, script);
  }

  World w;
  ScriptBuilder hero{"Hero"};
  ScriptBuilder knightScript{hero.script, "Knight"};
  ScriptBuilder villainScript{"Villain"};
  Actor *outer, *me, *knight, *villain;
  eGroup* level;
  eNode *b, *door1, *door, *chair, *deepLamp, *lamp;
};

TEST_F(Links, PathsResolveStepByStep) {
  struct Case {
    const char* path;
    const eTypeInfo* type;
    eNode* want;
  } cases[] = {
      {".", &eGroup::_TypeInfo, me},  // "." is not tested against the class
      {"..", &eNode::_TypeInfo, level},
      {"../door", &eNode::_TypeInfo, door},
      {"../door*", &eNode::_TypeInfo, door1},
      {"../d??r", &eNode::_TypeInfo, door},
      {"*/lamp", &eNode::_TypeInfo, lamp},  // the actor's own child before the deeper one
      {"deep/lamp", &eNode::_TypeInfo, deepLamp},
      {"../chair", &eNode::_TypeInfo, chair},  // "#" groups are transparent
      {"../a/b", &eNode::_TypeInfo, b},        // a non-group "a" is skipped
      {"..*", &Actor::_TypeInfo, outer},
      {"../../..", &eNode::_TypeInfo, w.scene},
      {"/", &eScene::_TypeInfo, w.scene},
      {"/outer/level/door", &eNode::_TypeInfo, door},
      {"", &eNode::_TypeInfo, nullptr},  // silently nothing
  };
  for (const Case& c : cases) EXPECT_EQ(link(c.path, c.type), c.want) << c.path;
  // A required script: its extensions are accepted.
  EXPECT_EQ(link("../knight", &Actor::_TypeInfo, nullptr, hero.script), knight);
}

TEST_F(Links, MultiLinkCollectsEveryMatchInSearchOrder) {
  struct Case {
    const char* path;
    std::vector<eNode*> want;
  } cases[] = {{"../door*", {door1, door}}, {"*/lamp", {lamp, deepLamp}}, {"../ch*", {chair}}, {"..", {level}},
               {"../nothing", {}}};
  NodeRefLinker::_LinkMode = NodeRefLinker::kSilent;
  for (const Case& c : cases) {
    eArray<eNode*> found;
    NodeRefLinker::multiLink(&found, w.scene, me, eString("ref"), eString(c.path), &eNode::_TypeInfo);
    EXPECT_EQ(std::vector<eNode*>(found.begin(), found.end()), c.want) << c.path;
  }
  // A report names the caller's context.
  NodeRefLinker::_LinkMode = NodeRefLinker::kWarn;
  testing::internal::CaptureStdout();
  eArray<eNode*> none;
  NodeRefLinker::multiLink(&none, w.scene, me, eString("ref"), eString("../nothing"), &eNode::_TypeInfo,
                           "[../nothing.go] ");
  EXPECT_NE(testing::internal::GetCapturedStdout().find("linker context: <[../nothing.go] >."), std::string::npos);
}

TEST_F(Links, FailuresAreReportedByTheMode) {
  struct Case {
    const char* name;
    const char* path;
    const eTypeInfo* type;
    Actor* from;
    const Script* script;
    eNode* result;  // in the non-fatal modes
    const char* reason;
  } cases[] = {
      {"missing", "../nothing", &eNode::_TypeInfo, nullptr, nullptr, nullptr, "reason: Node not found\\."},
      {"parent of another class", "..", &Actor::_TypeInfo, nullptr, nullptr, nullptr,
       "reason: node is not a Actor, found eGroup\n\nactor:  \\$/outer/level/me\nscript: \n"
       "linker context: <\\.\\.>\\."},
      {"no enclosing actor", "..*", &Actor::_TypeInfo, nullptr, nullptr, nullptr,
       "No parent node for '\\.\\.' command\\."},
      {"above the root", "../../../..", &eNode::_TypeInfo, nullptr, nullptr, nullptr,
       "No parent node for '\\.\\.' command\\."},
      {"another script", "../villain", &Actor::_TypeInfo, nullptr, nullptr, nullptr,
       "Bad actor script:\n - expected: \"Knight extends Hero\"\n - found: \"Villain\"\n"},
  };
  cases[2].from = outer;
  cases[4].script = knightScript.script;
  cases[4].result = villain;
  for (const Case& c : cases) {
    NodeRefLinker::_LinkMode = NodeRefLinker::kFatal;
    EXPECT_EXIT(
        {
          consoleToStderr();
          link(c.path, c.type, c.from, c.script);
        },
        testing::ExitedWithCode(1), c.reason)
        << c.name;

    NodeRefLinker::_LinkMode = NodeRefLinker::kWarn;
    testing::internal::CaptureStdout();
    EXPECT_EQ(link(c.path, c.type, c.from, c.script), c.result) << c.name;
    const std::string warned = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(testing::internal::RE::PartialMatch(warned, testing::internal::RE(c.reason))) << c.name << warned;
    EXPECT_EQ(warned.find(" ------------------------------------------------\nWARNING: Failed to link: "), 0u) << c.name;

    NodeRefLinker::_LinkMode = NodeRefLinker::kSilent;
    testing::internal::CaptureStdout();
    EXPECT_EQ(link(c.path, c.type, c.from, c.script), c.result) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
  }
}

TEST_F(Links, TheWholeReport) {
  NodeRefLinker::_LinkMode = NodeRefLinker::kWarn;
  testing::internal::CaptureStdout();
  link("../nothing");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " ------------------------------------------------\n"
            "WARNING: Failed to link: eNode ref(\"../nothing\").\n\nreason: Node not found.\n\n"
            "actor:  $/outer/level/me\nscript: \n"
            " ------------------------------------------------\n");
}

TEST_F(Links, SyntaxErrorsAreFatalInEveryMode) {
  struct Case {
    const char* path;
    const char* message;
  } cases[] = {{"*/*/lamp", "noderef syntax error: confused with '\\*/\\*/'"},
               {"..//lamp", "noderef syntax error: syntax confused with \"/\""}};
  for (const Case& c : cases) {
    NodeRefLinker::_LinkMode = NodeRefLinker::kSilent;
    EXPECT_EXIT(
        {
          consoleToStderr();
          link(c.path);
        },
        testing::ExitedWithCode(1), c.message)
        << c.path;
  }
}

TEST_F(Links, OptionsChooseTheMode) {
  struct Case {
    const char* option;
    int answer, mode;
  } cases[] = {{"-lnrl", 1, NodeRefLinker::kWarn}, {"-snrl", 1, NodeRefLinker::kSilent},
               {"-bonrl", 1, NodeRefLinker::kFatal}, {"-noxrefs", -1, NodeRefLinker::kFatal}};
  for (const Case& c : cases) {
    eRefMsg msg(eString("parseOption"), new eString2(eString(c.option)));
    EXPECT_EQ(NodeRefLinker::handler(nullptr, &msg), c.answer) << c.option;
    EXPECT_EQ(NodeRefLinker::_LinkMode, c.mode) << c.option;
  }
}

TEST_F(Links, DeclarationsLinkTheirOwnPathAndCannotBeCopied) {
  const NodeDesc d(eString("door"), &eNode::_TypeInfo, 3);
  EXPECT_EQ(d.link(w.scene, me, eString("../door")), door);
  EXPECT_EQ(d.getNodeIndex(), 3);
  EXPECT_EXIT(
      {
        consoleToStderr();
        eCloner cloner;
        cloner.cloneObject(const_cast<NodeDesc*>(&d));
      },
      testing::ExitedWithCode(1), "< NOT implemented!!! >");
}

}  // namespace
