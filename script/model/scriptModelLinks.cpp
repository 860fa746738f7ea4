// The model code's links into the engine, the script runtime and the actor loader.
#include "script/model/scriptModelLinks.h"

#include "engine/anim/eModelMaterials.h"
#include "script/compiler/ActorLoad.h"
#include "script/model/eModelCache.h"
#include "script/model/eModelMgr.h"
#include "script/model/trackOptimizer.h"
#include "script/runtime/GameLink.h"

void installScriptModelLinks() {
  setModelMaterialsLink({.processMaterials = [](eMaterialProcessor* p) { theModelMgr.processMaterials(p); }});
  setScriptModelLink({
      .findModelSet = [](Actor* a) -> const ModelSetView* {
        eModelSet* s = theModelMgr.findModelSet(a);
        return s ? &s->view : nullptr;
      },
      .setModel = [](eModelCache* c, int i) { c->setModel(i); },
      .updateSoundEmiter = [](eModelCache* c, float dt) { c->updateSoundEmiter(dt); },
      .cloneCache = [](eModelCache* c, eCloner& cloner, Actor* copy) { return c->adoptedBy(cloner, copy); },
      .registerActorToOptimize = trackOptimizer::registerActorToOptimize,
  });
  setActorLoadLink({.models = [](const char* list, Script* script) -> eRef<ePivot> {
    return eModelMgr::factory(list, script);
  }});
}

