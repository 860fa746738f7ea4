// The actor scripts of the test disc, compiled at load and run in a scene:
// a door, a counter that hears it and opens it, a patroller and a guard
// that extends it.
#include <gtest/gtest.h>

#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/eTransform.h"
#include "script/compiler/tests/discScriptsKit.h"
#include "script/runtime/Actor.h"
#include "script/runtime/gadgets/Float.h"
#include "script/runtime/tests/scriptKit.h"

namespace {

using discScriptsKit::DiscScripts;
using discScriptsKit::field;

void tell(Actor* to, const char* message, eObject* sender) {
  eMsg m{eString(message)};
  m.setSender(sender);
  to->vhandler(&m);
}

TEST_F(DiscScripts, EveryScriptCompilesAtLoad) {
  for (const char* name : {"scripts/Actor.def", "scripts/door.def", "scripts/counter.def", "scripts/patroller.def",
                           "scripts/guard.def"}) {
    eRef<Actor> a = factoryActor(name);
    ASSERT_TRUE(a && a->script) << name;
    EXPECT_EQ(a->scriptName, name);
    EXPECT_EQ(a->getPlayer().numTracks(), 1) << name;  // no mesh: the track "default"
  }
}

TEST_F(DiscScripts, DoorAndCounterTalkThroughMessagesAndSignals) {
  Actor* door = place("scripts/door.def", "door");
  Actor* counter = place("scripts/counter.def?_step=2", "counter");
  for (Actor* a : {door, counter}) a->begin();
  for (Actor* a : {door, counter}) a->launch();
  EXPECT_EQ(field(counter, "_step").i, 2);  // the editable from the name
  EXPECT_EQ(field(counter, "_scale").f, 1.5f);
  EXPECT_EQ(scriptKit::path(door), "Door Closed");

  // Every third knock on the counter opens the door; the door's signal
  // "opening" counts by the step.
  for (int i = 0; i < 3; ++i) tell(counter, "knock", nullptr);
  EXPECT_EQ(field(counter, "_knocks").i, 3);
  EXPECT_EQ(scriptKit::path(door), "Door Opening");
  EXPECT_EQ(field(door, "_timesOpened").i, 1);
  EXPECT_EQ(field(counter, "_total").i, 2);

  // It swings open in three frames, stays 20, shuts in two and says so.
  frames(3);
  EXPECT_EQ(scriptKit::path(door), "Door Open");
  frames(20);
  EXPECT_EQ(scriptKit::path(door), "Door Closing");
  EXPECT_GE(field(door, "_openFrames").f, 15.0f);  // the after block reset it once
  frames(2);
  EXPECT_EQ(scriptKit::path(door), "Door Closed");
  EXPECT_EQ(field(counter, "_heard").i, 1);
  Float* angle = static_cast<Float*>(door->gadgets[2].get());
  EXPECT_EQ(angle->get(), 0.0f);

  // The door's own message, a slam from the world, and the root class's
  // knock; the end of its animation (it has none) leaves it shut.
  tell(door, "open", door);
  EXPECT_EQ(scriptKit::path(door), "Door Opening");
  frames(3);
  tell(door, "slam", nullptr);
  EXPECT_TRUE(field(door, "_slammed").i);
  EXPECT_EQ(scriptKit::path(door), "Door Closing");
  frames(2);
  tell(door, "finished", door->gadgets[0].get());
  EXPECT_EQ(scriptKit::path(door), "Door Closed");
  EXPECT_EQ(field(door, "_timesOpened").i, 2);
  EXPECT_EQ(field(counter, "_total").i, 4);
  tell(door, "knock", nullptr);
  EXPECT_EQ(field(door, "_knocks").i, 1);
}

TEST_F(DiscScripts, PatrollerAndGuardWalkTheirBeatRestAndTurn) {
  // The beat: a transform holding the path from (0, 0, 0) to (100, 0, 0),
  // with no floor under it (the walkers keep their height).
  eTransform* beat = new eTransform("beat", scene);
  eRef<eSpline3D> line = new eSpline3D;
  for (float x : {0.0f, 100.0f}) {
    eSplineKnot k;
    k.pos = {x, 0, 0};
    k.inHandle = {x - 100.0f / 3, 0, 0};
    k.outHandle = {x + 100.0f / 3, 0, 0};
    line->knots.add(k);
  }
  line->length = 100;
  eBezierSplineNode* path = new eBezierSplineNode;
  path->setName("beat path");
  path->splines.add(line);
  beat->attachChild(path, -1);

  Actor* patroller = place("scripts/patroller.def?_speed=25", "patroller", beat);
  Actor* guard = place("scripts/guard.def?_speed=25", "guard", beat);
  for (Actor* a : {patroller, guard}) {
    a->begin();
    a->launch();
  }
  EXPECT_EQ(field(patroller, "_speed").f, 25.0f);  // the editable from the name
  frames(2);  // 25 units a frame
  EXPECT_NEAR(patroller->getLocalSRP().position.x, 50.0f, 0.25f);
  frames(2);  // at the end (the last step's point a little beyond it)
  EXPECT_NEAR(patroller->getLocalSRP().position.x, 100.0f, 0.5f);
  EXPECT_EQ(scriptKit::path(patroller), "Patroller RestFar");
  frames(4);  // three frames of rest, then the turn
  EXPECT_EQ(scriptKit::path(patroller), "Patroller Back");
  EXPECT_EQ(field(patroller, "_turns").i, 1);
  frames(2);  // a step back in the frame of the turn, two more since
  EXPECT_NEAR(patroller->getLocalSRP().position.x, 25.0f, 0.5f);
  int more = 0;  // back to the start, rested and on its way out again
  while (scriptKit::path(patroller) != "Patroller Out" && more < 20) {
    frames(1);
    ++more;
  }
  EXPECT_EQ(more, 4);
  EXPECT_EQ(field(patroller, "_turns").i, 2);
  // The guard does all that and greets at every turn through super.
  EXPECT_EQ(scriptKit::path(guard), "Guard Out");
  EXPECT_EQ(field(guard, "_turns").i, 2);
  EXPECT_EQ(field(guard, "_greetings").i, 2);
}

// The game calls a script's second and third function slots after a
// restart and when a chapter is entered: the root class holds them, so an
// actor's own functions run only when called, and its overrides of the
// hooks run when the game calls them.
TEST_F(DiscScripts, TheGameCallsOnlyTheRootClassHooks) {
  Actor* plain = place("?actor Plain { int _a int _b int _c  default state S { }\n"
                       "  void one() { _a = 1 }  void two() { _b = 1 }  void three(int x) { _c = x } }",
                       "plain");
  Actor* hooked = place("?actor Hooked { int _restarts int _chapter  default state S { }\n"
                        "  overridden void postRestart() { _restarts++ }\n"
                        "  overridden void enterChapter(int chapter) { _chapter = chapter + 1 } }",
                        "hooked");
  for (Actor* a : {plain, hooked}) {
    a->begin();
    a->launch();
    a->postRestart();
    calli(a, 2, 6);
  }
  for (const char* name : {"_a", "_b", "_c"}) EXPECT_EQ(field(plain, name).i, 0) << name;
  EXPECT_EQ(field(hooked, "_restarts").i, 1);
  EXPECT_EQ(field(hooked, "_chapter").i, 7);
}

}  // namespace
