#include "game/physics/tests/pushKit.h"

#include "app/eMPGame.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eCollisionMgr.h"
#include "foundation/eGeom.h"
#include "game/physics/eBasePhysics.h"
#include "script/runtime/tests/scriptKit.h"

namespace pushKit {

Crate::Crate(eScene* scene, const ePoint3& at, const std::function<void(heroKit::Gadgets&)>& tune,
             const eQuat& rotation, eGroup* parent) {
  scriptKit::ScriptBuilder b("KitCrate");
  heroKit::Gadgets g(b);
  g.declare("pushable", &ePushableObject::_TypeInfo);
  if (tune) tune(g);
  actor = new Actor;
  actor->setName("crate");
  actor->scriptName = b.script->sourceName;
  actor->setScript(b.script);
  (parent ? parent : scene)->attachChild(actor, -1);
  eSRP srp = actor->getLocalSRP();
  srp.position = at;
  srp.rotation = rotation;
  actor->setLocalSRP(srp);
  actor->setInitialSRP(srp);
  actor->setWorldSRP(srp);
  new eALBox(actor, eBox3(at - kCrateBoxHalf, at + kCrateBoxHalf));
  actor->begin();
  scene->getCollisionMgr().setupEntries();
  actor->launch();
  pushable = static_cast<ePushableObject*>(actor->findGadget(&ePushableObject::_TypeInfo));
}

Pusher::Pusher(eScene* scene, const ePoint3& at, const std::function<void(heroKit::Gadgets&)>& tune)
    : Hero(scene, at, [&](heroKit::Gadgets& g) {
        g.declare("history", &eHistory::_TypeInfo).set("putOnTracePointEnabled", false);
        g.declare("pad", &ePadGadget::_TypeInfo);
        g.declare("powerUps", &ePowerUpManager::_TypeInfo);
        g.declare("physics", &ePushPhysics::_TypeInfo);
        if (tune) tune(g);
      }) {
  readsInput = true;
  theMPGame.detachAllPlayers();
  theMPGame.attachPlayer(actor, nullptr);
}

Pusher::~Pusher() { theMPGame.detachAllPlayers(); }

void Pusher::face(const ePoint3& u) {
  const float d[2] = {-u.x, -u.y};
  const eQuat q = buildYawQuatFromDir2D(d);
  eSRP local = actor->getLocalSRP();
  local.rotation = q;
  actor->setLocalSRP(local);
  eSRP world = actor->getWorldSRP();
  world.rotation = q;
  actor->setWorldSRP(world);
}

void Pusher::place(const ePoint3& p) {
  actor->setPos(p);
  eSRP world = actor->getWorldSRP();
  world.position = p;
  actor->setWorldSRP(world);
}

bool Pusher::grab(Crate& crate) {
  if (!physics()->acceptPushable(crate.pushable)) return false;
  physics()->sendv(physics(), "link");
  return true;
}

ePoint3 Pusher::respond(float stickX, float stickY) {
  ePadGadget* p = pad();
  p->leftStick = ePoint3(stickX, stickY, 0);
  p->leftLength = p->leftStick.length();
  ePushPhysics* physics = this->physics();
  physics->startSRP = actor->getLocalSRP();
  physics->newSRP = physics->startSRP;
  return physics->padResponse();
}

}  // namespace pushKit
