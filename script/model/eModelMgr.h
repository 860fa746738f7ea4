// Model sets and the model manager. An actor script with the misc property
// "models" (model names separated by white space) loads no scene of its own:
// its actors come from the model set named by that text, shared by every
// script with the same text. The global theModelMgr keeps the sets for the
// level; it compiles their display lists and materials in the level's
// compile phase and releases them when the level is freed.
//
// The actor loader's entry point:
//
//   if (const char* list = script->getMiscTextProp("models", nullptr))
//     actor = eModelMgr::factory(list, script);   // a fresh actor of the set
//
// The first model of a set keeps its archive's track order; every later model
// is sorted into it (sortTracksInModel), so track i means one animation in
// every model and an actor keeps its track table when it switches model.
#pragma once
#include "engine/anim/eModelMaterials.h"
#include "script/model/eModel.h"
#include "script/runtime/GameLink.h"

class Actor;

class eModelSet : public eRefCounter {
 public:
  E_CLASS(eModelSet)

  // Parses the list (names of letters, digits and '_' between white space)
  // and caches each model; any other character or an empty list is fatal.
  void cacheModels(const char* list, Script* script);
  // The set's model of that name, else a newly loaded one (sorted into
  // models[0]'s track order when it is not the first).
  eModel* cacheModel(const eString& modelName, Script* script);
  eModel* findModel(const eString& modelName) const;
  // A new actor with a model cache and a model proxy; successive actors take
  // the set's models in turn.
  Actor* factory();
  static void copyTracksToActor(Actor* actor, eModel* model);

  eString name;
  s32 nextModel = 0;
  s32 maxXforms = 0;
  eArray<eRef<eModel>> models;
  // Model and track names, as the animation gadget compares them (made once
  // the set's models are cached).
  ModelSetView view;
};

class eModelMgr {
 public:
  ~eModelMgr() { purge(); }
  // An actor of the set named by list (made and kept on first use).
  static Actor* factory(const char* list, Script* script);
  eModelSet* findModelSet(const char* list) const;
  // The set of the actor's script's "models" property, null when none.
  eModelSet* findModelSet(Actor* actor) const;
  // Display lists of every mesh but the shadow meshes; every material uploaded.
  void compile();
  // Releases every set; pending track-optimizer registrations are dropped
  // with the level's actors.
  void purge();
  // Offers every mesh material to the processor; a different answer replaces
  // it. Meshes without a material are left out.
  void processMaterials(eMaterialProcessor* processor);

  eArray<eRef<eModelSet>> sets;
};

extern eModelMgr theModelMgr;
extern u32 eModelSet_ClassID;

// Puts model's tracks, and the per-track children of its blending
// multi-controllers, into reference's track order. A track model lacks gets
// an empty placeholder and, in each controller, child 0.
void sortTracksInModel(eModel* model, eModel* reference);
