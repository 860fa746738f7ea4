// Helpers of the effect-gadget tests: an actor that writes down the messages
// it hears, placed in a scene of its own made current for the scope.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/eScene.h"
#include "foundation/eMsg.h"
#include "script/runtime/Actor.h"

namespace effectKit {

// An actor without a script that keeps the name of every message sent to it.
class Heard : public Actor {
 public:
  int vhandler(eMsg* msg) override {
    heard.push_back(*msg->getName());
    return 1;
  }
  // The names heard so far joined by spaces; the list is emptied.
  std::string take() {
    std::string s;
    for (const std::string& h : heard) s += (s.empty() ? "" : " ") + h;
    heard.clear();
    return s;
  }
  std::vector<std::string> heard;
};

// A current scene with one listening actor "arcActor" under it.
struct Stage {
  Stage() {
    scene->setAsCurrent();
    actor->setName("arcActor");
    scene->attachChild(actor, -1);
  }
  eRef<eScene> scene = new eScene;
  Heard* actor = new Heard;
};

}  // namespace effectKit
