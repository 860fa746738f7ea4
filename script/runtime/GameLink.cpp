#include "script/runtime/GameLink.h"

namespace {

constexpr int kOwnFloats = 32;

float* ownFloats() {
  static float floats[kOwnFloats] = {};
  return floats;
}

constinit ScriptGameLink gameLink{};
constinit ScriptModelLink modelLink{};

}  // namespace

float ownCommitableFloat(int index) { return index >= 0 && index < kOwnFloats ? ownFloats()[index] : 0.0f; }

void setOwnCommitableFloat(int index, float value) {
  if (index >= 0 && index < kOwnFloats) ownFloats()[index] = value;
}

const ScriptGameLink& scriptGameLink() { return gameLink; }
void setScriptGameLink(const ScriptGameLink& link) { gameLink = link; }
const ScriptModelLink& scriptModelLink() { return modelLink; }
void setScriptModelLink(const ScriptModelLink& link) { modelLink = link; }

Actor* scriptGetHero() { return gameLink.getHero(); }
float getCommitableFloat(int index) { return gameLink.getCommitableFloat(index); }
void setCommitableFloat(int index, float value) { gameLink.setCommitableFloat(index, value); }
const ModelSetView* findModelSet(Actor* actor) { return modelLink.findModelSet(actor); }
