// motionKit: what the motion gadgets' tests share. Every actor made here
// declares an animation gadget ("anim", index 0) and a listening probe
// ("log", index 1, which logs every message its actor hears) before the
// gadgets a test asks for; heard() turns the journal into "a b c".
//
//   motionKit::Rig rig([](heroKit::Gadgets& g) { g.declare("acc", &eAccelerometer::_TypeInfo); });
//   rig.step(0.5f);                 // one update of half a frame (60 per second)
//   EXPECT_EQ(rig.heard(), "wiimoteShake");
//   Actor* mount = motionKit::actor(rig.scene, "mount", declare, [](Actor* a) { /* nodes before begin */ });
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/hero/tests/heroKit.h"

namespace motionKit {

// The messages of a journal in order, "a b c"; with who, only those the
// probe of that name heard (the hero's is "log", an actor's its own name).
std::string heard(const std::string& journal, const char* who = nullptr);

// Declares the two kit gadgets (the probe named probe), then calls declare.
std::function<void(heroKit::Gadgets&)> withKitGadgets(const std::function<void(heroKit::Gadgets&)>& declare,
                                                     const char* probe = "log");

// A begun and launched actor under parent (the scene when null); setup runs
// before begin (child nodes, tracks, placement), and states, when given,
// adds states to the script before the actor takes it.
Actor* actor(eScene* scene, const char* name, const std::function<void(heroKit::Gadgets&)>& declare,
             const std::function<void(Actor*)>& setup = {}, eGroup* parent = nullptr,
             const std::function<void(scriptKit::ScriptBuilder&)>& states = {});

// A scene with a kit hero (the hero of the script runtime while the rig lives) whose first gadget is a listening probe.
struct Rig {
  explicit Rig(const std::function<void(heroKit::Gadgets&)>& declare, const ePoint3& at = {0, 0, 0});
  ~Rig();
  // One scene update of step frames; what was heard in it (by who).
  std::string step(float step = 1.0f, const char* who = nullptr);
  // What was heard since the last call (by who); the journal is emptied.
  std::string heard(const char* who = nullptr);

  eRef<eScene> scene = new eScene;
  std::unique_ptr<heroKit::Hero> hero;
  float time = 0.0f;

 private:
  Actor* (*previousHero)() = nullptr;
};

}  // namespace motionKit
