// A dog-cart race built in code, for the dog-cart tests and the benchmark:
// a flat ground (or none), a race spline "spline" walked by the dog team
// "+piesek" (an eSplineWalk and its leash node "+smycz"), a camera spline
// "spline_kamera" beside it, the end marker "NaviPoint_end", the leash's
// effect scene "DogCartSmycz2.ar" and the cart with its wheels, leash target
// and body nodes:
//
//   dogKit::Race r(dogKit::straight(20000), {{8000, "+a"}, {15000, "koniec"}});
//   r.frames(30);                 // 30 updates of one frame; what the cart heard
//   r.cart->_dogSpeed ...
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ai/splines/eSplineWalk.h"
#include "app/eMPGame.h"
#include "engine/scene/geometry/eGeoSet.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eFactory.h"
#include "foundation/platform/eInputManager.h"
#include "game/collision/eHShape.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/motion/tests/motionKit.h"
#include "minigames/tests/railKit.h"
#include "minigames/vehicles/eDogCartCameraCtrl.h"
#include "minigames/vehicles/eDogCartPhysics.h"
#include "minigames/vehicles/eDogCartSmycz.h"
#include "script/runtime/Actor.h"
#include "sdk/host/host.h"

namespace dogKit {

// A mesh of the triangles (corners three a triangle) under its own box.
inline eTransform* solid(eGroup* parent, const char* name, const std::vector<ePoint3>& corners) {
  eTransform* t = new eTransform(name, parent);
  eBox3 box(corners.front(), corners.front());
  for (const ePoint3& p : corners) box.extendBy(eBox3(p, p));
  box.min -= ePoint3(1, 1, 1);
  box.max += ePoint3(1, 1, 1);
  new eALBox(t, box);
  eGeoSet* gs = new eGeoSet;
  gs->beginEdit(eGeoSet::kPoints | eGeoSet::kNormals);
  gs->setVertexCount(int(corners.size()));
  ePoint3* p = gs->getPointArray()->data;
  for (const ePoint3& c : corners) *p++ = c;
  gs->buildAB();
  eTriMesh* m = new eTriMesh;
  m->setGeoSet(gs);
  m->attachTo(t, -1);
  return t;
}

// A horizontal square of ground at height z, facing up.
inline std::vector<ePoint3> ground(float x0, float y0, float x1, float y1, float z) {
  const ePoint3 a(x0, y0, z), b(x1, y0, z), c(x1, y1, z), d(x0, y1, z);
  return {a, b, c, a, c, d};
}

// A wall across the course at x, from y0 to y1, up to height h.
inline std::vector<ePoint3> wall(float x, float y0, float y1, float h) {
  const ePoint3 a(x, y0, 0), b(x, y1, 0), c(x, y1, h), d(x, y0, h);
  return {a, b, c, a, c, d};
}

// The leash effect scene with its eleven bones.
inline eTransform* leashScene() {
  eTransform* root = new eTransform;
  for (int i = 1; i <= eDogCartSmycz::kBones; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "+Point%02i", i);
    eTransform* bone = new eTransform;
    bone->setName(name);
    root->attachChild(bone, -1);
  }
  return root;
}

using Knots = std::vector<std::pair<float, std::string>>;

// A straight course along +X of that length, with named knots at distances.
inline eSpline3D* straight(float length, const Knots& knots = {}, float z = 0.0f) {
  std::vector<std::pair<float, std::string>> at{{0.0f, ""}};
  for (const auto& k : knots) at.push_back(k);
  at.push_back({length, ""});
  std::vector<ePoint3> pts;
  std::vector<std::string> names;
  for (const auto& k : at) {
    pts.push_back(ePoint3(k.first, 0, z));
    names.push_back(k.second);
  }
  return railKit::straightSpline(pts, names);
}

// The parameter of the straight course at distance d: each stretch between
// knots takes an even share of the parameter.
inline float timeAt(const eSpline3D* course, float d) {
  const int n = course->knots.length();
  for (int i = 1; i < n; ++i) {
    const float a = course->knots[i - 1].pos.x, b = course->knots[i].pos.x;
    if (d <= b || i == n - 1) return (float(i - 1) + (d - a) / (b - a)) / float(n - 1);
  }
  return 0.0f;
}

// The words of what was heard, without the contact notices of the sweeps.
inline std::string events(const std::string& heard) {
  std::string out, word;
  for (size_t i = 0; i <= heard.size(); ++i) {
    if (i < heard.size() && heard[i] != ' ') {
      word += heard[i];
      continue;
    }
    if (!word.empty() && word != "touch" && word != "untouch") out += (out.empty() ? "" : " ") + word;
    word.clear();
  }
  return out;
}

struct Options {
  bool groundBelow = true;
  bool endMarker = true;
  bool raceSpline = true;
  bool secondPlayer = false;         // the cart is the second player's hero
  bool endMarker2 = true;            // "NaviPoint_end2", for the second player
  float dogStart = 2000.0f;          // where the dogs stand at launch
  ePoint3 end{16000, 0, 0};          // the end marker
  float maxVelocityXY = 17.0f;
  std::function<void(eScene*)> more;  // further level content
};

struct Race {
  explicit Race(eSpline3D* course, const Options& o = {}) {
    scene->setAsCurrent();
    theFactory.addExternal("DogCartSmycz2.ar", leashScene(), loadFxObjectProxy);
    if (o.groundBelow) solid(scene, "ground", ground(-5000, -5000, 40000, 5000, 0));
    if (o.more) o.more(scene);
    // The dogs walk the race spline of their group.
    eGroup* team = new eGroup("spline", scene);
    spline = new eBezierSplineNode;
    spline->setName(o.raceSpline ? "spline" : "spline_race");
    spline->splines.add(course);
    team->attachChild(spline, -1);
    camera = new eBezierSplineNode;
    camera->setName("spline_kamera");
    scene->attachChild(camera, -1);
    camera->splines.add(straight(course->length, {}, 0.0f));
    if (o.endMarker) (new eNaviPoint("NaviPoint_end", scene))->setPos(o.end);
    if (o.secondPlayer && o.endMarker2) (new eNaviPoint("NaviPoint_end2", scene))->setPos(o.end + ePoint3(0, 400, 0));
    const char* dogName = o.secondPlayer ? "+piesek2" : "+piesek";
    ePadGadget::EnableAllPadGadgets = 1;
    tilt(0, 1);
    dogs = motionKit::actor(
        scene, dogName,
        [](heroKit::Gadgets& g) { g.declare("walk", &eSplineWalk::_TypeInfo).set("useDummy", false); },
        [](Actor* a) {
          a->setVisMask(1);
          eTransform* t = new eTransform;
          t->setName("+smycz");
          t->setPos(ePoint3(0, 0, 50));
          a->attachChild(t, -1);
          new eALBox(a, eBox3({-1500, -1500, -500}, {1500, 1500, 500}));
        },
        team);
    walk = static_cast<eSplineWalk*>(dogs->findGadget(&eSplineWalk::_TypeInfo));
    walk->setAtTime(timeAt(course, o.dogStart));
    cartActor = motionKit::actor(
        scene, "cart",
        [&](heroKit::Gadgets& g) {
          g.declare("history", &eHistory::_TypeInfo).set("putOnTracePointEnabled", false);
          g.declare("pad", &ePadGadget::_TypeInfo);
          g.declare("smycz", &eDogCartSmycz::_TypeInfo);
          g.declare("physics", &eDogCartPhysics::_TypeInfo)
              .set("collision", false)
              .set("isWii", true)
              .set("maxVelocityXY", o.maxVelocityXY);
          g.declare("cam", &eDogCartCameraCtrl::_TypeInfo);
        },
        [&](Actor* a) {
          // The remote steers the players' heroes only.
          theMPGame.detachAllPlayers();
          if (o.secondPlayer) theMPGame.attachPlayer(first.get(), nullptr);
          theMPGame.attachPlayer(a, nullptr);
          new eALBox(a, eBox3({-1500, -1500, -500}, {1500, 1500, 500}));
          const std::pair<const char*, ePoint3> nodes[] = {{"+kolo_lewe", {60, 0, 35}},   {"+kolo_prawe", {-60, 0, 35}},
                                                           {"+smycz.Target", {0, -100, 50}}, {"+rot1", {0, 0, 0}},
                                                           {"+rot2", {0, 0, 20}},           {"+rot3", {0, 0, 40}}};
          for (const auto& n : nodes) {
            eTransform* t = new eTransform;
            t->setName(n.first);
            t->setPos(n.second);
            a->attachChild(t, -1);
          }
        });
    cart = static_cast<eDogCartPhysics*>(cartActor->findGadget(&eDogCartPhysics::_TypeInfo));
    cam = static_cast<eDogCartCameraCtrl*>(cartActor->findGadget(&eDogCartCameraCtrl::_TypeInfo));
    history = static_cast<eHistory*>(cartActor->findGadget(&eHistory::_TypeInfo));
    smycz = static_cast<eDogCartSmycz*>(cartActor->findGadget(&eDogCartSmycz::_TypeInfo));
    start();
    scriptKit::take();
  }
  ~Race() {
    theMPGame.detachAllPlayers();
    eInputManager::pad[0].current.clearInput();
    theFactory.purge();
    scriptKit::take();
  }
  // The race from its start: restart, then launch.
  void start() {
    cart->restart();
    cart->launch();
  }
  // The remote's sideways (y) and upward (z) acceleration, in g.
  void tilt(float y, float z) {
    ePadData& in = eInputManager::pad[0].current;
    in.accX = 0, in.accY = y, in.accZ = z;
  }
  void frame(float step = 1.0f) {
    host::advance(host::ticksPerField() * static_cast<std::uint64_t>(std::lround(step * 2.0f)));
    time += step;
    scene->update(step, time);
  }
  std::string frames(int n, float step = 1.0f) {
    for (int i = 0; i < n; ++i) frame(step);
    return events(motionKit::heard(scriptKit::take(), "cart"));
  }
  const ePoint3& position() const { return cartActor->getLocalSRP().position; }
  ePoint3 dogsAt() const { return dogs->getLocalSRP().position; }

  eRef<eScene> scene = new eScene;
  eRef<Actor> first = new Actor;  // the first player's hero in a two-player race
  eBezierSplineNode* spline = nullptr;
  eBezierSplineNode* camera = nullptr;
  Actor* dogs = nullptr;
  eSplineWalk* walk = nullptr;
  Actor* cartActor = nullptr;
  eDogCartPhysics* cart = nullptr;
  eDogCartCameraCtrl* cam = nullptr;
  eHistory* history = nullptr;
  eDogCartSmycz* smycz = nullptr;
  float time = 0.0f;
};

}  // namespace dogKit
