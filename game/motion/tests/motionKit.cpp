#include "game/motion/tests/motionKit.h"

#include "foundation/platform/eInputManager.h"
#include "script/runtime/gadgets/Anim.h"
#include "script/runtime/GameLink.h"

namespace motionKit {

std::string heard(const std::string& journal, const char* who) {
  const std::string key = (who ? std::string(who) + "." : std::string()) + "heard:";
  std::string out;
  for (size_t at = journal.find(key); at != std::string::npos; at = journal.find(key, at + 1)) {
    if (who && at > 0 && journal[at - 1] != ' ') continue;
    const size_t from = at + key.size(), end = journal.find(' ', at);
    if (!out.empty()) out += ' ';
    out += journal.substr(from, end - from);
  }
  return out;
}

std::function<void(heroKit::Gadgets&)> withKitGadgets(const std::function<void(heroKit::Gadgets&)>& declare,
                                                     const char* probe) {
  return [declare, probe](heroKit::Gadgets& g) {
    g.declare("anim", &Anim::_TypeInfo);
    g.declare(probe, &scriptKit::KitListener::_TypeInfo);
    if (declare) declare(g);
  };
}

Actor* actor(eScene* scene, const char* name, const std::function<void(heroKit::Gadgets&)>& declare,
             const std::function<void(Actor*)>& setup, eGroup* parent,
             const std::function<void(scriptKit::ScriptBuilder&)>& states) {
  scriptKit::ScriptBuilder b(name);
  heroKit::Gadgets g(b);
  withKitGadgets(declare, name)(g);
  if (states) states(b);
  eRef<Actor> a = new Actor;
  a->setName(name);
  a->scriptName = b.script->sourceName;
  a->setScript(b.script);
  (parent ? parent : scene)->attachChild(a, -1);
  if (setup) setup(a);
  a->setWorldSRP(a->getLocalSRP());
  a->begin();
  a->launch();
  return a;
}

namespace {
Rig* currentRig = nullptr;
}

Rig::Rig(const std::function<void(heroKit::Gadgets&)>& declare, const ePoint3& at) {
  scene->setAsCurrent();
  eInputManager::pad[0].current.clearInput();
  currentRig = this;
  ScriptGameLink link = scriptGameLink();
  previousHero = link.getHero;
  link.getHero = [] { return currentRig && currentRig->hero ? currentRig->hero->actor.get() : nullptr; };
  setScriptGameLink(link);
  hero = std::make_unique<heroKit::Hero>(scene, at, withKitGadgets(declare));
  scriptKit::take();
}

Rig::~Rig() {
  ScriptGameLink link = scriptGameLink();
  link.getHero = previousHero;
  setScriptGameLink(link);
  currentRig = nullptr;
  eInputManager::pad[0].current.clearInput();
  scriptKit::take();
}

std::string Rig::step(float step, const char* who) {
  time += step;
  scene->update(step, time);
  return heard(who);
}

std::string Rig::heard(const char* who) { return motionKit::heard(scriptKit::take(), who); }

}  // namespace motionKit
