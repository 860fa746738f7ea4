// physicsKit: a body actor for the tests of the physics gadgets: an Actor
// with a broadphase box and no shape of its own, running a script whose root
// declares a listening probe "log" (it journals every message the actor
// hears: "log.heard:splash") and the gadgets a test asks for, begun and
// launched in the scene given (the kit level's, as a rule).
//
//   levelKit::Level level;
//   physicsKit::Body b(level.scene, levelKit::at(levelKit::kFlat, 0, 0, 100), [](heroKit::Gadgets& g) {
//     g.declare("body", &eSphereBasedPhysics::_TypeInfo).set("radius", 32.0f);
//   });
//   b.gadget<eSphereBasedPhysics>()->setForceVector({0, 0, -10});
//   b.step(1.0f);                                   // one update of Δ = 1
//   physicsKit::events();                           // "splash contact"
#pragma once
#include <string>

#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/eScene.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "script/runtime/Actor.h"
#include "script/runtime/tests/scriptKit.h"

namespace physicsKit {

inline const ePoint3 kBoxHalf{400, 400, 400};

// The messages the probe "log" heard since the last call, in order, but the
// sweep's "touch" and "untouch".
inline std::string events() {
  const std::string journal = scriptKit::take(), tag = "log.heard:";
  std::string out;
  for (size_t at = journal.find(tag); at != std::string::npos; at = journal.find(tag, at + 1)) {
    const size_t from = at + tag.size(), end = journal.find(' ', from);
    const std::string heard = journal.substr(from, end - from);
    if (heard == "touch" || heard == "untouch") continue;
    if (!out.empty()) out += ' ';
    out += heard;
  }
  return out;
}

// A KILL_WATER surface (touched, never solid) at z over x, y +-200 around
// centre, with its own broadphase box; make it before the bodies.
inline eTransform* killWater(eScene* scene, const ePoint3& centre) {
  eTransform* t = levelKit::collider(scene, centre, {-200, -200, -400}, {200, 200, 600});
  levelKit::mesh(t, levelKit::flat(-200, -200, 200, 200, 0), levelKit::surface(ePhysicProp::KILL_WATER));
  return t;
}

struct Body {
  Body(eScene* scene, const ePoint3& at, const std::function<void(heroKit::Gadgets&)>& declare,
       const char* name = "body")
      : scene(scene) {
    scriptKit::ScriptBuilder b("KitBody");
    heroKit::Gadgets g(b);
    g.declare("log", &scriptKit::KitListener::_TypeInfo);
    if (declare) declare(g);
    actor = new Actor;
    actor->setName(name);
    actor->scriptName = b.script->sourceName;
    actor->setScript(b.script);
    scene->attachChild(actor, -1);
    actor->setPos(at);
    actor->setWorldSRP(actor->getLocalSRP());
    new eALBox(actor, eBox3(at - kBoxHalf, at + kBoxHalf));
    actor->begin();
    scene->getCollisionMgr().setupEntries();
    actor->launch();
    for (eRef<Gadget>& gadget : actor->gadgets) gadget->restart();
    scriptKit::take();
  }

  template <class G>
  G* gadget() {
    return static_cast<G*>(actor->findGadget(&G::_TypeInfo));
  }
  // One update of the gadget G with the scene's animation delta set to delta.
  template <class G>
  void step(float delta) {
    scene->getPlayer().setDelta(delta);
    gadget<G>()->update(&scene->getPlayer());
    actor->setWorldSRP(actor->getLocalSRP());
  }
  const ePoint3& position() const { return actor->getLocalSRP().position; }

  eScene* scene;
  eRef<Actor> actor;
};

}  // namespace physicsKit
