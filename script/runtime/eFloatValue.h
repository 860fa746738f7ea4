// eFloatValue: a float that changes smoothly, for gadgets that offer scripts
// a value with timed, eased transitions (a camera distance, an effect's
// strength). The gadget embeds one as a member with a name prefix N; scripts
// then see, under that prefix:
//
//   props  N_blendTime, N_easeFrom, N_easeTo   (written into the member)
//          N                                   (a change blends to it over blendTime)
//   msgs   N_blend (to, over) or (to)   N_set (v)   N_setDefault
//          N_blendDefault (v: ignored)   N_blendToDefault (over)
//
// Nothing runs per frame: computeValue works out the value from the blend's
// start and the clock (the outer time of an animation player), so a value
// without a clock does not move until restart gives it one.
//
//   class eZoom : public Gadget {
//     ...
//     void restart() override { dist.restart(&actor->getPlayer()); dist.set(10); }
//     eFloatValue dist;
//   };
//   int eZoom::handler(eObject* self, eMsg* msg) {
//     if (eFloatValue::handler(self, offsetof(eZoom, dist), "dist", msg, 10.0f) == 1) return 1;
//     ...  // "enum" too: the member declares, then the class goes on
//   }
#pragma once
#include <cstddef>

class eAnimate;
class eMsg;

struct eFloatValue {
  eFloatValue() { restart(nullptr); }

  // The clock becomes player (null: none); a running blend is dropped, the
  // value is the target.
  void restart(eAnimate* player) {
    clock = player;
    duration = 0.0f;
  }
  float getTime() const;
  void set(float v) {
    value = v;
    duration = 0.0f;
  }
  void blend(float target) { blend(target, blendTime); }
  // Over d frames from the value shown now; d <= 0 jumps.
  void blend(float target, float d);
  // The value now; reading the end of a blend ends it.
  float computeValue();

  // The script interface of the member at memberOffset in object: 1 when
  // the message was handled, else -1 (also after declaring for "enum").
  static int handler(void* object, std::size_t memberOffset, const char* prefix, eMsg* msg, float defaultValue);

  float blendTime = 0.0f;  // frames, when a message gives none
  float easeFrom = 25.0f;  // 0..50: the ease function gets a fifth of it
  float easeTo = 25.0f;
  eAnimate* clock = nullptr;  // not owned
  float value = 0.0f;         // the target
  float startValue = 0.0f;
  float duration = 0.0f;  // of the running blend; <= 0: none
  float startTime = 0.0f;
};
