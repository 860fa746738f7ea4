// What the script runtime's built-in gadgets ask of subsystems built above
// it, one table per owner, each set whole by it: the game (its hero, the level
// list's pool of commitable floats) and the model manager (model sets, model
// caches and the track optimizer). Until then each slot answers with the
// default named beside it, so the runtime runs on its own.
//
//   ScriptGameLink link = scriptGameLink();
//   link.getHero = [] { return theGameApp->getHero(); };
//   setScriptGameLink(link);
//   Actor* hero = scriptGetHero();   // null by default
#pragma once
#include "foundation/eArray.h"
#include "foundation/eLinkTable.h"
#include "foundation/eString.h"

class Actor;
class eModelCache;
class eCloner;

// The models of a model set as the animation gadget compares them: each
// model's name and its track names by index.
struct ModelSetView {
  struct Model {
    eString name;
    eArray<eString> tracks;
  };
  eArray<Model> models;
};

// The runtime's own pool of 32 commitable floats, the game's default.
float ownCommitableFloat(int index);
void setOwnCommitableFloat(int index, float value);

// Owner game.
struct ScriptGameLink {
  // The current hero actor. Default: there is none.
  Actor* (*getHero)() = []() -> Actor* { return nullptr; };
  // The pool of floats that lives across level restarts (indexes 0 to 31).
  // Default: the runtime keeps 32 floats of its own.
  float (*getCommitableFloat)(int index) = ownCommitableFloat;
  void (*setCommitableFloat)(int index, float value) = setOwnCommitableFloat;
};
const ScriptGameLink& scriptGameLink();
void setScriptGameLink(const ScriptGameLink& link);
E_LINK_TABLE(ScriptGameLink, scriptGameLink, setScriptGameLink,
             E_SLOT(getHero),
             E_SLOT(getCommitableFloat),
             E_SLOT(setCommitableFloat));

// Owner script/model.
struct ScriptModelLink {
  // The model set that the actor script's "models" property names. Default
  // (or null): the actor has none.
  const ModelSetView* (*findModelSet)(Actor* actor) = [](Actor*) -> const ModelSetView* { return nullptr; };
  // The model cache an actor's meshes come from. Default: nothing happens.
  void (*setModel)(eModelCache* cache, int model) = [](eModelCache*, int) {};
  void (*updateSoundEmiter)(eModelCache* cache, float dt) = [](eModelCache*, float) {};
  // The cloner's copy of an actor's cache, handed to the actor's finished
  // copy. Default: none (the copy has no cache).
  eModelCache* (*cloneCache)(eModelCache* cache, eCloner& cloner, Actor* copy) =
      [](eModelCache*, eCloner&, Actor*) -> eModelCache* { return nullptr; };
  // Files an actor whose meshes the track optimizer may drop. Default: nothing.
  void (*registerActorToOptimize)(Actor* actor) = [](Actor*) {};
};
const ScriptModelLink& scriptModelLink();
void setScriptModelLink(const ScriptModelLink& link);
E_LINK_TABLE(ScriptModelLink, scriptModelLink, setScriptModelLink,
             E_SLOT(findModelSet),
             E_SLOT(setModel),
             E_SLOT(updateSoundEmiter),
             E_SLOT(cloneCache),
             E_SLOT(registerActorToOptimize));

// The entries with their defaults.
Actor* scriptGetHero();
float getCommitableFloat(int index);
void setCommitableFloat(int index, float value);
const ModelSetView* findModelSet(Actor* actor);
