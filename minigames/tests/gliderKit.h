// A balloon glider in a tube built in code, for the glider tests and the
// benchmark:
//
//   gliderKit::Flight f(gliderKit::longTube);
//   f.place(ePoint3(2000, 500, 0), ePoint3(100, 0, 0));   // off the axis, flying
//   f.frame(0.5f);                                        // one update at 60 a second
#pragma once
#include <cmath>
#include <functional>
#include <string>

#include "app/eMPGame.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/eTransform.h"
#include "foundation/eGeom.h"
#include "foundation/platform/eInputManager.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/motion/tests/motionKit.h"
#include "minigames/tests/railKit.h"
#include "minigames/vehicles/eGliderPhysics.h"
#include "script/runtime/Actor.h"
#include "sdk/host/host.h"

namespace gliderKit {

inline const ePoint3 kAlongX(1, 0, 0);

// A glider actor (anim, probe, history, pad, the glider, "rot1".."rot3" and
// the hanging vehicle 200 below) in a tube laid by lay ("rura_spline"); the
// remote and the nunchuk rest flat, so the glider does not steer.
struct Flight {
  explicit Flight(const std::function<void(railKit::Rails&)>& lay, bool body = true,
                  const std::function<void(heroKit::Gadgets&)>& more = {})
      : tube("rura_spline") {
    lay(tube);
    ePadGadget::EnableAllPadGadgets = 1;
    tilt(0, 0, 1, 1);
    actor = motionKit::actor(
        tube.scene, "glider",
        [&](heroKit::Gadgets& g) {
          g.declare("history", &eHistory::_TypeInfo).set("putOnTracePointEnabled", false);
          g.declare("pad", &ePadGadget::_TypeInfo);
          g.declare("physics", &eGliderPhysics::_TypeInfo).set("collision", false);
          if (more) more(g);
        },
        [&](Actor* a) {
          new eALBox(a, eBox3({-400, -400, -400}, {400, 400, 400}));
          if (!body) return;
          for (const char* name : {"rot1", "rot2", "rot3", "+rot_pojazd"}) {
            eTransform* t = new eTransform;
            t->setName(name);
            if (name[0] == '+') t->setPos(ePoint3(0, 0, -200));
            a->attachChild(t, -1);
          }
        });
    theMPGame.detachAllPlayers();
    theMPGame.attachPlayer(actor, nullptr);
    glider = static_cast<eGliderPhysics*>(actor->findGadget(&eGliderPhysics::_TypeInfo));
    history = static_cast<eHistory*>(actor->findGadget(&eHistory::_TypeInfo));
    glider->restart();
    scriptKit::take();
  }
  ~Flight() {
    theMPGame.detachAllPlayers();
    eInputManager::pad[0].current.clearInput();
    scriptKit::take();
  }
  // Remote (x, y, remoteZ) and nunchuk (0, 0, nunchukZ), in g.
  void tilt(float x, float y, float remoteZ, float nunchukZ) {
    ePadData& in = eInputManager::pad[0].current;
    in.accX = x, in.accY = y, in.accZ = remoteZ;
    in.nunchukAccX = 0, in.nunchukAccY = 0, in.nunchukAccZ = nunchukZ;
  }
  void frame(float step = 1.0f) {
    host::advance(host::ticksPerField() * static_cast<std::uint64_t>(std::lround(step * 2.0f)));
    time += step;
    tube.scene->update(step, time);
  }
  std::string frames(int n, float step = 1.0f) {
    for (int i = 0; i < n; ++i) frame(step);
    return motionKit::heard(scriptKit::take(), "glider");
  }
  // The glider put at p with velocity v, level and facing along the tube.
  void place(const ePoint3& p, const ePoint3& v) {
    eSRP srp = actor->getLocalSRP();
    srp.position = p;
    srp.rotation = buildFullQuatFromHeadingVec3D(kAlongX);
    actor->setLocalSRP(srp);
    history->motionV = v;
    history->pitchRate = history->rollRate = history->yawRate = 0.0f;
    glider->_tubeTime = p.x / tubeLength();
    glider->_prevVelocity = v;
  }
  float tubeLength() const { return tube.node->getSpline()->length; }
  const ePoint3& position() const { return actor->getLocalSRP().position; }

  railKit::Rails tube;
  Actor* actor = nullptr;
  eGliderPhysics* glider = nullptr;
  eHistory* history = nullptr;
  float time = 0.0f;
};

// A straight tube along +X, 100000 long.
inline void longTube(railKit::Rails& r) { r.add({{0, 0, 0}, {50000, 0, 0}, {100000, 0, 0}}); }

}  // namespace gliderKit
