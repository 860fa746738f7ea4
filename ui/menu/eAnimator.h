// eAnimator: a value moving linearly toward a target at a rate of one per
// `duration` frames, read through a curve (ease, sine quarter wave or none).
#pragma once

class eAnimator {
 public:
  eAnimator() = default;

  void start(float to) { target = to; }
  // Value and target become v; the output follows at the next update.
  void set(float v) { value = target = v; }
  // Moves the value by dt / duration; true once it has reached the target.
  bool update(float dt);
  float computeNonlinearValue(float t) const;
  void setDuration(float d);
  void setEaseCurve(float in, float out) {
    curve = 1;
    easeIn = in;
    easeOut = out;
  }
  float getValue() const { return output; }

  float duration = 30.0f;
  float target = 0.0f;
  float value = 0.0f;
  float output = 0.0f;
  int curve = 1;  // 0 none, 1 ease, 2 sine quarter wave
  float easeIn = 1.0f, easeOut = 1.0f;
};
