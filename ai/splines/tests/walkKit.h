// walkKit: spline walkers on the kit level of the game's tests.
//
// A beat is a group "beat" under the scene holding the walking actor (the
// kit hero, with its broadphase box) and the spline node "beat-path" through
// the given points: straight segments, handles a third of the way along each
// (so the speed along a segment is constant), stored length the sum of the
// segments. Every message the actor hears is recorded.
//
//   walkKit::Beat beat({levelKit::at(kFlat, 0, 0, 50), ...}, [](heroKit::Gadgets& g) {
//     g.declare("walk", &eSplineWalk::_TypeInfo).set("useDummy", false);
//   });
//   beat.step();                       // one scene update of one frame
//   beat.walker()->time ...
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ai/splines/eSplineWalk.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"

namespace walkKit {

inline eSpline3D* polyline(const std::vector<ePoint3>& at, const std::vector<std::string>& names = {}) {
  auto* s = new eSpline3D;
  float length = 0;
  const int n = static_cast<int>(at.size());
  for (int i = 0; i < n; ++i) {
    const ePoint3 in = i > 0 ? at[i] - (at[i] - at[i - 1]) / 3 : at[i] - (at[i + 1] - at[i]) / 3;
    const ePoint3 out = i + 1 < n ? at[i] + (at[i + 1] - at[i]) / 3 : at[i] + (at[i] - at[i - 1]) / 3;
    s->knots.add(eSplineKnot{at[i], out, in, i < static_cast<int>(names.size()) ? eString(names[i].c_str()) : eString()});
    if (i > 0) length += (at[i] - at[i - 1]).length();
  }
  s->length = length;
  return s;
}

struct Recorder : eObject {
  std::vector<std::string> heard;
  static int hear(eObject* self, eMsg* msg) {
    static_cast<Recorder*>(self)->heard.emplace_back(*msg->getName());
    return -1;
  }
  int count(const char* name) const {
    int n = 0;
    for (const std::string& h : heard) n += h == name;
    return n;
  }
};

struct Beat {
  Beat(eScene* scene, const std::vector<ePoint3>& at, const std::function<void(heroKit::Gadgets&)>& declare,
       const std::function<void(Actor*)>& dress = {})
      : scene(scene) {
    group = new eGroup("beat", scene);
    path = new eBezierSplineNode;
    path->setName("beat-path");
    path->splines.add(polyline(at));
    group->attachChild(path, -1);
    hero = std::make_unique<heroKit::Hero>(scene, at.front(), declare, group, dress);
    hero->actor->addListener(&recorder, Recorder::hear, nullptr, nullptr);
  }
  // The actor ends and leaves the scene with its beat.
  ~Beat() {
    hero->actor->end();
    group->detach();
  }
  Beat(const Beat&) = delete;
  Beat& operator=(const Beat&) = delete;

  template <class W = eSplineWalk>
  W* walker() {
    return hero->gadget<W>();
  }
  Actor* actor() { return hero->actor; }
  // One scene update of `frames` frames.
  void step(float frames = 1.0f) {
    time += frames;
    scene->update(frames, time);
  }

  eScene* scene;
  eGroup* group;
  eRef<eBezierSplineNode> path;
  Recorder recorder;  // outlives the actor
  std::unique_ptr<heroKit::Hero> hero;
  float time = 0;
};

}  // namespace walkKit
