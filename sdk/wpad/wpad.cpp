#include "sdk/wpad/wpad.h"

#include <vector>

#include "sdk/host/host.h"
#include "sdk/host/input.h"

namespace {

struct Completion {
  WPADCallback cb;
  s32 chan;
  s32 result;
};

struct State {
  std::vector<Completion> pending;
  int hook = 0;
  bool delivering = false;
};

State& state() {
  static State s;
  return s;
}

const host::input::RemoteState* present(s32 chan) {
  return chan >= 0 && chan < WPAD_MAX_CONTROLLERS ? host::input::remote(chan) : nullptr;
}

void deliver() {
  State& s = state();
  std::vector<Completion> due;
  due.swap(s.pending);  // what the callbacks queue waits for the next pump
  s.delivering = true;
  for (const Completion& c : due) c.cb(c.chan, c.result);
  s.delivering = false;
}

void complete(WPADCallback cb, s32 chan, s32 result) {
  State& s = state();
  s.pending.push_back({cb, chan, result});
  // A fresh hook per command keeps delivery alive across host::reset(), which
  // drops every hook. While delivering, the running hook is still in place.
  if (s.delivering) return;
  host::removePumpHook(s.hook);
  s.hook = host::addPumpHook(deliver);
}

}  // namespace

void WPADRegisterAllocator(WPADAlloc, WPADFree) {}

s32 WPADProbe(s32 chan, u32* type) {
  const host::input::RemoteState* r = present(chan);
  if (type) *type = !r ? WPAD_DEV_NOT_FOUND : r->nunchuk ? WPAD_DEV_FREESTYLE : WPAD_DEV_CORE;
  return r ? r->probe : WPAD_ERR_NO_CONTROLLER;
}

s32 WPADDisconnect(s32 chan) {
  if (!present(chan)) return WPAD_ERR_NO_CONTROLLER;
  host::input::powerOff(chan);
  return WPAD_ERR_NONE;
}

void WPADControlMotor(s32 chan, u32 command) {
  if (present(chan)) host::input::setRumble(chan, command != WPAD_MOTOR_STOP);
}

s32 WPADControlSpeaker(s32 chan, u32 command, WPADCallback cb) {
  if (!present(chan)) return WPAD_ERR_NO_CONTROLLER;
  if (command != WPAD_SPEAKER_OFF && command != WPAD_SPEAKER_ON) return WPAD_ERR_INVALID;
  host::input::setSpeaker(chan, command == WPAD_SPEAKER_ON);
  if (cb) complete(cb, chan, WPAD_ERR_NONE);
  return WPAD_ERR_NONE;
}
