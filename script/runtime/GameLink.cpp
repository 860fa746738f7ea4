#include "script/runtime/GameLink.h"

constinit ScriptGameLink theScriptGameLink{};

namespace {

constexpr int kOwnFloats = 32;

float* ownFloats() {
  static float floats[kOwnFloats] = {};
  return floats;
}

}  // namespace

Actor* scriptGetHero() { return theScriptGameLink.getHero ? theScriptGameLink.getHero() : nullptr; }

float getCommitableFloat(int index) {
  if (theScriptGameLink.getCommitableFloat) return theScriptGameLink.getCommitableFloat(index);
  return index >= 0 && index < kOwnFloats ? ownFloats()[index] : 0.0f;
}

void setCommitableFloat(int index, float value) {
  if (theScriptGameLink.setCommitableFloat)
    theScriptGameLink.setCommitableFloat(index, value);
  else if (index >= 0 && index < kOwnFloats)
    ownFloats()[index] = value;
}

const ModelSetView* findModelSet(Actor* actor) {
  return theScriptGameLink.findModelSet ? theScriptGameLink.findModelSet(actor) : nullptr;
}
