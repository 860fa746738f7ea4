#include "script/compiler/ActorLoad.h"

#include <cstring>

#include "engine/anim/eTrack.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eLight.h"
#include "engine/scene/geometry/eBillboard.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/content/eXRef.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "foundation/errors.h"
#include "script/compiler/Compiler.h"
#include "script/runtime/Actor.h"

namespace {
ActorLoadLink loadLink;
}  // namespace

eRef<ePivot> buildNoModels(const char*, Script*) { return nullptr; }

const ActorLoadLink& actorLoadLink() { return loadLink; }
void setActorLoadLink(const ActorLoadLink& link) { loadLink = link; }

eRef<eRefCounter> loadActorForCache(const char* name) { return loadActor(name).get(); }

namespace {

eRef<eRefCounter> loadXrefForCache(const char* path) { return eScene::loadXref(path).get(); }

bool isScriptName(const char* name) { return name[0] == '?' || std::strstr(name, ".def"); }

bool holdsAnimBillboard(eNode* n) {
  if (n->instanceOf(&eAnimBillboardProxy::_TypeInfo)) return true;
  if (!n->instanceOf(&eGroup::_TypeInfo)) return false;
  eGroup* g = static_cast<eGroup*>(n);
  for (int i = 0; i < g->numChildren(); ++i)
      if (holdsAnimBillboard(g->getIthChild(i))) return true;
  return false;
}

// The actor's children under a lit environment, unless its only child
// already is one.
void wrapInLitEnvironment(Actor* actor) {
  if (actor->numChildren() == 1 && actor->getIthChild(0)->instanceOf(&eEnvironment::_TypeInfo)) return;
  eRef<eEnvironment> env = new eEnvironment("UntitledEnvironment");
  env->setName("global_env");
  static const struct {
    ePoint3 direction;
    ePoint4 diffuse;
  } kLights[3] = {
      {{-0.402878f, -94.0004f, -28.0596f}, {0.582353f, 0.505882f, 0.423529f, 1}},
      {{63.3295f, 58.9264f, 19.1451f}, {0.670588f, 0.588235f, 0.464706f, 1}},
      {{-51.026f, 9.69988e-07f, 27.5982f}, {1.5f, 1.5f, 1.5f, 1}},
  };
  for (const auto& l : kLights) {
    eRef<eDirectionalLight> light = new eDirectionalLight;
    light->ambient = {0, 0, 0, 1};
    light->specular = {0, 0, 0, 1};
    light->diffuse = l.diffuse;
    light->direction = l.direction;
    light->setFlags(Actor::kAwake, false);
    light->setEyeSpaceMode(true);
    env->attachChild1(light);
    env->lights.add(light.get());
  }
  while (actor->numChildren() > 0) env->attachChild1(actor->getIthChild(0));
  actor->attachChild1(env);
}

}  // namespace

eRef<Actor> factoryActor(const char* name) {
  eRef<eRefCounter> object = theFactory.clone(eString(name), loadActorForCache);
  if (!object || !object->instanceOf(&Actor::_TypeInfo)) errorf("%s: actor not found", name);
  return static_cast<Actor*>(object.get());
}

eRef<eNode> loadActor(const char* name) {
  const eString build = eFS::getBuildPath();
  if (!isScriptName(name)) {
    eRef<eNode> node = eScene::loadXref(*(build + "actors/" + name));
    if (!node) errorf("%s: actor not found", name);
    return node;
  }

  eRef<Script> script = factoryScript(name);
  const eString mesh = script->getMiscStringProp("mesh", eString());
  // Present, even with an empty text, the models property makes a model set.
  const bool hasModels = script->hasMiscProp("models");
  const eString models = script->getMiscStringProp("models", eString());
  bool xref = script->getMiscBoolProp("xref", false);
  const bool light = script->getMiscBoolProp("light", false);
  bool createActor = script->getMiscBoolProp("createActor", false);
  if (createActor) {
    static bool warned = false;
    // The text is in the console's code page (Windows-1250).
    if (!warned)
      warningf("\"prop misc.createActor\" is deprecated.\n\n\nU\xBFycie \"misc.createActor\" jest przedawnione.\n"
               "Je\xBF" "eli odpalasz stary projekt wyrzu\xE6 \"prop misc.createActor = true\" ze skryptu.\n"
               "By\xE6 mo\xBF" "e b\xEA" "dziesz musia\xB3 wyexportowa\xE6 na nowo Twojego aktora.\n\n"
               "Je\xBF" "eli natomiast u\xBFy\xB3" "e\x9C tego w aktualnym projekcie to prawdopodobnie\n"
               "pope\xB3niasz b\xB3\xB9" "d zwi\xB9zany z wydajno\x9C" "ci\xB9.\n\n"
               "Usu\xF1 \"prop misc.createActor = true\", a gdy zobaczysz\n"
               "komunikat 'Actor not found.' przeexportuj plik '.MAX'.\n\nScript: '%s'",
               *eFS::standardizeFilePath(eString(name), eFS::KEEP_CASE));
    warned = true;
  }
  if (xref && Actor_NoXRefs) {
    xref = false;
    createActor = true;
  }

  eRef<Actor> actor;
  if (hasModels) {
    eRef<ePivot> built = loadLink.models(*models, script);
    if (built && built->instanceOf(&Actor::_TypeInfo)) {
      actor = static_cast<Actor*>(built.get());
    } else {
      warningf("%s: no model set '%s' could be built; the actor stays empty.", name, *models);
      actor = new Actor;
    }
  } else if (!mesh.isEmpty() && !xref) {
    eString path;
    eRef<eRefCounter> object;
    if (createActor) {
      path = mesh + ".ar";
      actor = new Actor;
      eRef<eRefCounter> proxy = theFactory.clone(path, loadActorObjectProxy);
      if (proxy && proxy->instanceOf(&eNode::_TypeInfo)) actor->attachChild1(static_cast<eNode*>(proxy.get()));
      actor->getPlayer().quartz(0, 0.0f);
      object = actor.get();
    } else if (mesh.findChar('/', 0) >= 0 || mesh.findChar('\\', 0) >= 0) {
      path = build + mesh + ".ea";
      object = theFactory.clone(path, loadArchive);
    } else {
      path = build + "actors/" + mesh + ".ar";
      object = theFactory.clone(path, loadXrefForCache);
    }
    if (!object || !object->instanceOf(&Actor::_TypeInfo)) errorf("%s / %s: actor not found", name, *path);
    actor = static_cast<Actor*>(object.get());
    if (light) wrapInLitEnvironment(actor);
  } else {
    actor = new Actor;
    if (!mesh.isEmpty()) {
      eRef<eXRefProxy> scene = eXRefManager::factoryXRefScene(build + "actors/" + mesh + ".ar");
      eXRefTarget* target = scene ? scene->getTarget() : nullptr;
      if (target && target->getScene() && holdsAnimBillboard(target->getScene()))
        errorf("misc.xref not allowed with eAnimBillboardProxy.\nPlease remove 'misc.xref'\nScript: %s.", name);
      if (scene) actor->attachChild1(scene);
      actor->getPlayer().quartz(0, 0.0f);
    } else {
      actor->getPlayer().addTrack(new eTrack("default", 0.0f, 0.0f, static_cast<eAnimLoopType>(2)));
      actor->getPlayer().play(0, 0.0f, 0.0f, 0.0f);
    }
  }
  actor->scriptName = name;
  actor->setName(script->name);
  actor->setScript(script);
  return actor.get();
}
