#include "ai/world/eAnimNotyfier.h"

#include <cmath>

#include "engine/anim/eAnimate.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"

E_REGISTER(eAnimNotyfier, Gadget, 0x3b272876);

E_FEATURES(kAnimNotyfierFeatures)
  E_EVENT("notifyFrameA"),
  E_EVENT("notifyFrameB"),
  E_IPROP("frameA", eAnimNotyfier, frameA, -1),
  E_IPROP("frameB", eAnimNotyfier, frameB, -1),
E_FEATURES_END

E_TABLE_HANDLER(eAnimNotyfier, eObject, kAnimNotyfierFeatures)

float eAnimNotyfier::currentFrame(const eAnimate& anim) {
  const eAnimState& s = anim.newest();
  const eTrack* track = anim.getTrack(s.track);
  const float length = track ? track->length() : s.length();
  if (!(length != 0.0f)) return 0.0f;  // fmod by zero would give NaN
  return std::fmod(s.time, length);
}

void eAnimNotyfier::update(eAnimate* anim) {
  if (!anim) return;
  const float f = currentFrame(*anim);
  const struct {
    int mark;
    const char* event;
  } marks[] = {{frameA, "notifyFrameA"}, {frameB, "notifyFrameB"}};
  for (const auto& m : marks) {
    const float mark = static_cast<float>(m.mark);
    if (previousFrame < mark && mark <= f && actor) {
      eMsg event(m.event);
      send(actor, &event);
    }
  }
  previousFrame = f;
}
