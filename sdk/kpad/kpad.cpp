#include "sdk/kpad/kpad.h"

#include <array>

#include "sdk/host/input.h"

namespace {

struct Channel {
  u32 prevHold = 0;  // hold of the previous sample, for the edges
  bool dpd = true;
};

std::array<Channel, WPAD_MAX_CONTROLLERS> chans;

bool valid(s32 chan) { return chan >= 0 && chan < WPAD_MAX_CONTROLLERS; }

KPADVec2 vec(const host::input::Vec2& v) { return {v.x, v.y}; }
KPADVec3 vec(const host::input::Vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

void KPADInit() { chans = {}; }

s32 KPADRead(s32 chan, KPADStatus* buf, u32 len) {
  if (!valid(chan) || !buf || len == 0) return 0;
  Channel& c = chans[chan];
  const host::input::RemoteState* r = host::input::remote(chan);
  if (!r) {
    c.prevHold = 0;  // a remote that comes back reports its held buttons as new
    return 0;
  }
  KPADStatus s{};
  s.hold = r->nunchuk ? r->buttons : r->buttons & ~u32{WPAD_NUNCHUK_BUTTONS};
  s.trig = s.hold & ~c.prevHold;
  s.release = c.prevHold & ~s.hold;
  c.prevHold = s.hold;
  s.acc = vec(r->accel);
  s.pos = vec(r->pointer);
  s.dpd_valid_fg = c.dpd && r->pointerValid ? 2 : 0;
  s.dev_type = r->nunchuk ? WPAD_DEV_FREESTYLE : WPAD_DEV_CORE;
  s.wpad_err = static_cast<s8>(r->probe);
  if (r->nunchuk) s.ex_status.fs = {vec(r->stick), vec(r->nunchukAccel)};
  buf[0] = s;
  return 1;
}

void KPADEnableDPD(s32 chan) {
  if (valid(chan)) chans[chan].dpd = true;
}

void KPADDisableDPD(s32 chan) {
  if (valid(chan)) chans[chan].dpd = false;
}

void KPADSetPosParam(s32, f32, f32) {}
