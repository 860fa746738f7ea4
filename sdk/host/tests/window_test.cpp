#include "sdk/host/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "sdk/host/host.h"
#include "sdk/wpad/wpad.h"

namespace {

using host::WindowEvent;
using host::input::RemoteState;
using host::input::Vec2;

RemoteState remoteAfter(const std::vector<WindowEvent>& events, int chan = 0) {
  host::WindowInput in;
  for (const WindowEvent& e : events) host::applyWindowEvent(in, e);
  RemoteState r;
  host::toRemote(in, chan, r);
  return r;
}

TEST(WindowInput, KeyboardAndMousePlayRemoteZeroWithNunchuk) {
  struct Case {
    const char* what;
    std::vector<WindowEvent> events;
    std::uint32_t buttons;
    Vec2 stick;
  } cases[] = {
      {"nothing", {}, 0, {}},
      {"space and arrows", {{WindowEvent::KeyDown, ' '}, {WindowEvent::KeyDown, host::kKeyUp}},
       WPAD_BUTTON_A | WPAD_BUTTON_UP, {}},
      {"released", {{WindowEvent::KeyDown, 'b'}, {WindowEvent::KeyUp, 'b'}}, 0, {}},
      {"two keys for A, one let go",
       {{WindowEvent::KeyDown, ' '}, {WindowEvent::KeyDown, host::kKeyEnter}, {WindowEvent::KeyUp, ' '}},
       WPAD_BUTTON_A, {}},
      {"home, c, z, plus, minus",
       {{WindowEvent::KeyDown, host::kKeyEscape}, {WindowEvent::KeyDown, 'c'}, {WindowEvent::KeyDown, 'z'},
        {WindowEvent::KeyDown, '='}, {WindowEvent::KeyDown, '-'}},
       WPAD_BUTTON_HOME | WPAD_BUTTON_C | WPAD_BUTTON_Z | WPAD_BUTTON_PLUS | WPAD_BUTTON_MINUS, {}},
      {"w is stick up", {{WindowEvent::KeyDown, 'w'}}, 0, {0, 1}},
      {"w and d: a unit diagonal", {{WindowEvent::KeyDown, 'w'}, {WindowEvent::KeyDown, 'd'}}, 0,
       {0.70710677f, 0.70710677f}},
      {"mouse buttons", {{WindowEvent::MouseDown, 1}, {WindowEvent::MouseDown, 3}},
       WPAD_BUTTON_A | WPAD_BUTTON_B, {}},
      {"unbound key", {{WindowEvent::KeyDown, 'q'}}, 0, {}},
  };
  for (const Case& c : cases) {
    const RemoteState r = remoteAfter(c.events);
    EXPECT_TRUE(r.connected && r.nunchuk) << c.what;
    EXPECT_EQ(r.buttons, c.buttons) << c.what;
    EXPECT_FLOAT_EQ(r.stick.x, c.stick.x) << c.what;
    EXPECT_FLOAT_EQ(r.stick.y, c.stick.y) << c.what;
  }
}

TEST(WindowInput, MouseIsThePointerWhileOverThePicture) {
  RemoteState r = remoteAfter({{WindowEvent::MouseMove, 0, 0, 0.75f, 0.25f}});
  EXPECT_TRUE(r.pointerValid);
  EXPECT_FLOAT_EQ(r.pointer.x, 0.5f);
  EXPECT_FLOAT_EQ(r.pointer.y, -0.5f) << "y runs down";

  host::WindowInput in;
  host::applyWindowEvent(in, {WindowEvent::MouseMove, 0, 0, 0.75f, 0.25f});
  for (const WindowEvent& off : {WindowEvent{WindowEvent::MouseMove, 0, 0, 1.2f, 0.5f},
                                 WindowEvent{WindowEvent::MouseLeave}}) {
    host::WindowInput moved = in;
    host::applyWindowEvent(moved, off);
    host::toRemote(moved, 0, r);
    EXPECT_FALSE(r.pointerValid);
    EXPECT_FLOAT_EQ(r.pointer.x, 0.5f) << "the last position is kept";
  }
}

TEST(WindowInput, ControllersPlayTheirOwnRemotes) {
  EXPECT_FALSE(remoteAfter({}, 2).connected);
  const std::vector<WindowEvent> pad2 = {
      {WindowEvent::PadAdded, 0, 2},
      {WindowEvent::PadDown, host::kPadX, 2},
      {WindowEvent::PadDown, host::kPadRight, 2},
      {WindowEvent::PadMove, host::kPadLeftX, 2, 0.5f},
      {WindowEvent::PadMove, host::kPadLeftY, 2, -1.0f},
      {WindowEvent::PadMove, host::kPadTriggerRight, 2, 0.9f},
      {WindowEvent::PadMove, host::kPadRightX, 2, -0.5f},
  };
  RemoteState r = remoteAfter(pad2, 2);
  EXPECT_TRUE(r.connected && r.nunchuk);
  EXPECT_EQ(r.buttons, WPAD_BUTTON_1 | WPAD_BUTTON_RIGHT | WPAD_BUTTON_B);
  EXPECT_FLOAT_EQ(r.stick.x, 0.5f);
  EXPECT_FLOAT_EQ(r.stick.y, 1.0f) << "pushed away is up";
  EXPECT_TRUE(r.pointerValid);
  EXPECT_FLOAT_EQ(r.pointer.x, -0.5f);
  EXPECT_EQ(remoteAfter(pad2, 0).buttons, 0u) << "controller 2 leaked into remote 0";

  auto small = pad2;
  small.push_back({WindowEvent::PadMove, host::kPadLeftX, 2, 0.1f});
  small.push_back({WindowEvent::PadMove, host::kPadLeftY, 2, 0.1f});
  EXPECT_EQ(remoteAfter(small, 2).stick, Vec2{}) << "inside the dead zone";

  auto gone = pad2;
  gone.push_back({WindowEvent::PadRemoved, 0, 2});
  EXPECT_FALSE(remoteAfter(gone, 2).connected);

  // Controller 0 joins the keyboard on remote 0; its stick wins over the keys.
  r = remoteAfter({{WindowEvent::PadAdded, 0, 0},
                   {WindowEvent::KeyDown, 'a'},
                   {WindowEvent::KeyDown, ' '},
                   {WindowEvent::PadDown, host::kPadGuide, 0},
                   {WindowEvent::PadMove, host::kPadLeftX, 0, 1.0f}});
  EXPECT_EQ(r.buttons, WPAD_BUTTON_A | WPAD_BUTTON_HOME);
  EXPECT_FLOAT_EQ(r.stick.x, 1.0f);
}

TEST(WindowInput, TiltAndShakeKeysMoveRemoteZero) {
  using host::input::Vec3;
  const float h = 0.70710678f;
  struct Case {
    const char* what;
    std::vector<WindowEvent> events;
    Vec3 accel;
  } cases[] = {
      {"at rest", {}, {0, -1, 0}},
      {"forward", {{WindowEvent::KeyDown, 'i'}}, {-h, -h, 0}},
      {"back", {{WindowEvent::KeyDown, 'k'}}, {h, -h, 0}},
      {"left", {{WindowEvent::KeyDown, 'j'}}, {0, -h, h}},
      {"right", {{WindowEvent::KeyDown, 'l'}}, {0, -h, -h}},
      {"let go", {{WindowEvent::KeyDown, 'l'}, {WindowEvent::KeyUp, 'l'}}, {0, -1, 0}},
      {"forward and left", {{WindowEvent::KeyDown, 'i'}, {WindowEvent::KeyDown, 'j'}}, {-0.4082f, -0.8165f, 0.4082f}},
  };
  for (const Case& c : cases) {
    const Vec3 a = remoteAfter(c.events).accel;
    EXPECT_NEAR(a.x, c.accel.x, 1e-3f) << c.what;
    EXPECT_NEAR(a.y, c.accel.y, 1e-3f) << c.what;
    EXPECT_NEAR(a.z, c.accel.z, 1e-3f) << c.what;
  }
  // Shaken: 2.5 g more on X and Y, flipping with the frame; other remotes keep theirs.
  const Vec3 shaken = remoteAfter({{WindowEvent::KeyDown, 'u'}}).accel;
  EXPECT_NEAR(std::fabs(shaken.x), 2.5f, 1e-3f);
  EXPECT_NEAR(shaken.y, shaken.x - 1, 1e-3f);
  EXPECT_GT(std::sqrt(shaken.x * shaken.x + shaken.y * shaken.y + shaken.z * shaken.z), 2.5f);
  EXPECT_EQ(remoteAfter({{WindowEvent::PadAdded, 0, 1}, {WindowEvent::KeyDown, 'i'}}, 1).accel, (Vec3{0, -1, 0}));
}

TEST(Window, HeadlessNeverOpens) {
  host::reset();
  host::settings().headless = true;
  EXPECT_FALSE(host::openWindow());
  EXPECT_FALSE(host::windowOpen());
}

// With SDL's dummy drivers a real window runs without a display.
int powerPresses = 0;
void onPower() { ++powerPresses; }

TEST(Window, ShowsFramesFeedsInputAndClosingPressesPower) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  host::reset();
  host::input::reset();
  host::settings().headless = false;
  if (!host::openWindow()) GTEST_SKIP() << "no SDL video here";
  powerPresses = 0;
  host::setPowerCallback(onPower);
  std::vector<std::uint8_t> rgb(8 * 6 * 3, 200);
  host::setFrameSource([&](const void*) { return host::Frame{8, 6, rgb.data()}; });
  host::present(rgb.data(), false);
  host::present(nullptr, true);

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_RIGHT;
  SDL_PushEvent(&key);
  host::pump();
  EXPECT_EQ(host::input::live(0).buttons, std::uint32_t{WPAD_BUTTON_RIGHT});
  EXPECT_EQ(powerPresses, 0);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  host::pump();
  host::pump();  // the press is delivered at the pump after the one that saw it
  EXPECT_EQ(powerPresses, 1);
  host::reset();
  EXPECT_FALSE(host::windowOpen());
  host::input::reset();
}

}  // namespace

namespace {

// The swing keys dip remote 0's accelerations over three retraces, then rest.
TEST(WindowInput, SwingKeysDipTheAccelerations) {
  host::WindowInput in;
  RemoteState r;
  host::toRemote(in, 0, r);
  EXPECT_EQ(r.accel, (host::input::Vec3{0, -1, 0})) << "resting: 1 g down";
  EXPECT_EQ(r.nunchukAccel, (host::input::Vec3{0, -1, 0}));
  host::stepWindowInput(in, 10);
  host::applyWindowEvent(in, {WindowEvent::KeyDown, 'm'});
  host::applyWindowEvent(in, {WindowEvent::KeyDown, ','});
  std::vector<float> remoteY, nunchukX;
  for (std::uint32_t f = 10; f < 15; ++f) {
    host::stepWindowInput(in, f);
    host::toRemote(in, 0, r);
    remoteY.push_back(r.accel.y);
    nunchukX.push_back(r.nunchukAccel.x);
  }
  // The engine reads z = -y: 1 g, then -0.5, -2, -0.5 g, then 1 g again.
  EXPECT_EQ(remoteY, (std::vector<float>{0.5f, 2.0f, 0.5f, -1.0f, -1.0f}));
  EXPECT_EQ(nunchukX, (std::vector<float>{1.5f, 4.0f, 1.5f, 0.0f, 0.0f}));
  // Retraces skipped between pumps still age the swing; other channels keep theirs.
  host::applyWindowEvent(in, {WindowEvent::KeyDown, 'n'});
  host::stepWindowInput(in, 40);
  host::toRemote(in, 0, r);
  EXPECT_EQ(r.nunchukAccel.y, -1.0f);
  RemoteState other;
  other.accel = {0.3f, 0.3f, 0.3f};
  host::toRemote(in, 1, other);
  EXPECT_EQ(other.accel, (host::input::Vec3{0.3f, 0.3f, 0.3f}));
}

}  // namespace
