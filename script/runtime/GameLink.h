// What the script runtime's built-in gadgets ask of subsystems built above or
// beside it: the game application (its hero, the level list's pool of
// commitable floats), the model manager (model sets and model caches) and
// the track optimizer. Each owner installs its entries into
// theScriptGameLink; an unset entry answers with the default named beside it,
// so the runtime runs on its own.
//
//   theScriptGameLink.getHero = [] { return theGameApp->getHero(); };
//   Actor* hero = scriptGetHero();   // null while unset
#pragma once
#include "foundation/eArray.h"
#include "foundation/eString.h"

class Actor;
class eModelCache;

// The models of a model set as the animation gadget compares them: each
// model's name and its track names by index.
struct ModelSetView {
  struct Model {
    eString name;
    eArray<eString> tracks;
  };
  eArray<Model> models;
};

struct ScriptGameLink {
  // The current hero actor. Unset: there is none.
  Actor* (*getHero)();
  // The pool of floats that lives across level restarts (indexes 0 to 31).
  // Unset: the runtime keeps 32 floats of its own.
  float (*getCommitableFloat)(int index);
  void (*setCommitableFloat)(int index, float value);
  // The model set that the actor script's "models" property names. Unset (or
  // null): the actor has none.
  const ModelSetView* (*findModelSet)(Actor* actor);
  // The model cache an actor's meshes come from. Unset: nothing happens.
  void (*setModel)(eModelCache* cache, int model);
  void (*updateSoundEmiter)(eModelCache* cache, float dt);
  // Files an actor whose meshes the track optimizer may drop. Unset: nothing.
  void (*registerActorToOptimize)(Actor* actor);
};
extern ScriptGameLink theScriptGameLink;

// The entries with their defaults.
Actor* scriptGetHero();
float getCommitableFloat(int index);
void setCommitableFloat(int index, float value);
const ModelSetView* findModelSet(Actor* actor);
