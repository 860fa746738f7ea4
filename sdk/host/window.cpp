#include "sdk/host/window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "sdk/host/audio.h"
#include "sdk/host/host.h"
#include "sdk/wpad/wpad.h"

namespace host {
namespace {

// ---- Input mapping ------------------------------------------------------

constexpr float kTilt = 0.70710678f;
constexpr float kShake = 2.5f;  // g on two axes, each way in turn

struct KeyBinding {
  int key;
  std::uint32_t button;
  float stickX, stickY;
  // The remote held tilted 45 degrees (its acceleration in g, KPAD's axes),
  // or shaken.
  float tiltX = 0, tiltY = 0, tiltZ = 0;
  bool shake = false;
};
constexpr KeyBinding kKeys[] = {
    {kKeyUp, WPAD_BUTTON_UP, 0, 0},       {kKeyDown, WPAD_BUTTON_DOWN, 0, 0},
    {kKeyLeft, WPAD_BUTTON_LEFT, 0, 0},   {kKeyRight, WPAD_BUTTON_RIGHT, 0, 0},
    {' ', WPAD_BUTTON_A, 0, 0},           {kKeyEnter, WPAD_BUTTON_A, 0, 0},
    {'b', WPAD_BUTTON_B, 0, 0},           {'1', WPAD_BUTTON_1, 0, 0},
    {'2', WPAD_BUTTON_2, 0, 0},           {'=', WPAD_BUTTON_PLUS, 0, 0},
    {'+', WPAD_BUTTON_PLUS, 0, 0},        {'-', WPAD_BUTTON_MINUS, 0, 0},
    {'h', WPAD_BUTTON_HOME, 0, 0},        {kKeyEscape, WPAD_BUTTON_HOME, 0, 0},
    {'c', WPAD_BUTTON_C, 0, 0},           {'z', WPAD_BUTTON_Z, 0, 0},
    {'w', 0, 0, 1},                       {'s', 0, 0, -1},
    {'a', 0, -1, 0},                      {'d', 0, 1, 0},
    {'i', 0, 0, 0, -kTilt, -kTilt, 0},    {'k', 0, 0, 0, kTilt, -kTilt, 0},
    {'j', 0, 0, 0, 0, -kTilt, kTilt},     {'l', 0, 0, 0, 0, -kTilt, -kTilt},
    {'u', 0, 0, 0, 0, 0, 0, true},
};

constexpr std::uint32_t kPadButtons[] = {
    WPAD_BUTTON_A,    WPAD_BUTTON_B,    WPAD_BUTTON_1,    WPAD_BUTTON_2,     WPAD_BUTTON_MINUS,
    WPAD_BUTTON_HOME, WPAD_BUTTON_PLUS, WPAD_BUTTON_Z,    WPAD_BUTTON_C,     WPAD_BUTTON_UP,
    WPAD_BUTTON_DOWN, WPAD_BUTTON_LEFT, WPAD_BUTTON_RIGHT, WPAD_BUTTON_Z,    WPAD_BUTTON_B,
};

constexpr float kDeadZone = 0.2f;

// The swing keys, in Swing order, and each swing's dip below rest, by
// retrace, in engine g (the engine reads z = -y and x = -x of the remote's
// own axes).
constexpr int kSwingKeys[4] = {'n', 'm', ',', '.'};
constexpr float kDipDown[3] = {1.5f, 3.0f, 1.5f};
constexpr float kDipSide[3] = {1.5f, 4.0f, 1.5f};
constexpr int kDipLength = 3;

float dip(int age, const float (&wave)[kDipLength]) { return age >= 0 && age < kDipLength ? wave[age] : 0.0f; }

std::uint32_t bit(int i) { return std::uint32_t{1} << i; }

void setBit(std::uint32_t& mask, std::uint32_t b, bool on) { mask = on ? mask | b : mask & ~b; }

// A stick, y up, with a round dead zone; zero inside it.
input::Vec2 stick(float x, float yDown) {
  if (std::hypot(x, yDown) < kDeadZone) return {};
  return {x, -yDown};
}

// The remote's acceleration under the tilt and shake keys held: at rest
// (0, -1, 0); the tilts held summed and made 1 g long; a shake adds 2.5 g on
// X and Y, one way on even frames and the other on odd ones.
input::Vec3 keyAccel(std::uint32_t keys) {
  input::Vec3 a{0, 0, 0};
  bool tilted = false, shaken = false;
  for (std::size_t i = 0; i < std::size(kKeys); ++i)
    if (keys & bit(static_cast<int>(i))) {
      a.x += kKeys[i].tiltX, a.y += kKeys[i].tiltY, a.z += kKeys[i].tiltZ;
      tilted = tilted || kKeys[i].tiltX != 0 || kKeys[i].tiltY != 0 || kKeys[i].tiltZ != 0;
      shaken = shaken || kKeys[i].shake;
    }
  const float len = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  if (tilted && len > 0) a = {a.x / len, a.y / len, a.z / len};
  else a = {0, -1, 0};
  if (shaken) {
    const float s = (input::frame() & 1) ? kShake : -kShake;
    a.x += s, a.y += s;
  }
  return a;
}

}  // namespace

void applyWindowEvent(WindowInput& in, const WindowEvent& e) {
  const bool down = e.type == WindowEvent::KeyDown || e.type == WindowEvent::MouseDown ||
                    e.type == WindowEvent::PadDown;
  const bool padOk = e.pad >= 0 && e.pad < input::kChannels;
  switch (e.type) {
    case WindowEvent::KeyDown:
    case WindowEvent::KeyUp:
      for (std::size_t i = 0; i < std::size(kKeys); ++i)
        if (kKeys[i].key == e.code) setBit(in.keys, bit(static_cast<int>(i)), down);
      for (int s = 0; s < 4; ++s)
        if (e.type == WindowEvent::KeyDown && kSwingKeys[s] == e.code) in.swingAge[s] = 0;
      break;
    case WindowEvent::MouseMove: {
      const bool inside = e.x >= 0 && e.x <= 1 && e.y >= 0 && e.y <= 1;
      in.pointers[0].valid = inside;
      if (inside) in.pointers[0].at = {2 * e.x - 1, 2 * e.y - 1};
      break;
    }
    case WindowEvent::MouseLeave:
      in.pointers[0].valid = false;
      break;
    case WindowEvent::MouseDown:
    case WindowEvent::MouseUp:
      if (e.code == 1) setBit(in.mouseButtons, WPAD_BUTTON_A, down);
      if (e.code == 3) setBit(in.mouseButtons, WPAD_BUTTON_B, down);
      break;
    case WindowEvent::PadAdded:
      if (padOk) in.pads[e.pad] = WindowInput::Pad{true};
      break;
    case WindowEvent::PadRemoved:
      if (padOk) {
        in.pads[e.pad] = WindowInput::Pad{};
        if (e.pad != 0) in.pointers[e.pad] = {};
      }
      break;
    case WindowEvent::PadDown:
    case WindowEvent::PadUp:
      if (padOk && e.code >= 0 && e.code < static_cast<int>(std::size(kPadButtons)))
        setBit(in.pads[e.pad].buttons, bit(e.code), down);
      break;
    case WindowEvent::PadMove: {
      if (!padOk || e.code < 0 || e.code > kPadTriggerRight) break;
      WindowInput::Pad& p = in.pads[e.pad];
      p.axes[e.code] = e.x;
      if (e.code == kPadTriggerLeft) setBit(p.buttons, bit(kPadLeftTrigger), e.x > 0.5f);
      if (e.code == kPadTriggerRight) setBit(p.buttons, bit(kPadRightTrigger), e.x > 0.5f);
      if (e.code == kPadRightX || e.code == kPadRightY) {
        const float x = p.axes[kPadRightX], y = p.axes[kPadRightY];
        WindowInput::Pointer& ptr = in.pointers[e.pad];
        ptr.valid = std::hypot(x, y) >= kDeadZone;
        if (ptr.valid) ptr.at = {x, y};
      }
      break;
    }
  }
}

void toRemote(const WindowInput& in, int chan, input::RemoteState& r) {
  const WindowInput::Pad& pad = in.pads[chan];
  r.connected = chan == 0 || pad.present;
  if (!r.connected) return;
  r.nunchuk = true;
  std::uint32_t buttons = 0;
  for (std::size_t i = 0; i < std::size(kPadButtons); ++i)
    if (pad.buttons & bit(static_cast<int>(i))) buttons |= kPadButtons[i];
  r.stick = stick(pad.axes[kPadLeftX], pad.axes[kPadLeftY]);
  if (chan == 0) {
    buttons |= in.mouseButtons;
    input::Vec2 keyStick;
    for (std::size_t i = 0; i < std::size(kKeys); ++i)
      if (in.keys & bit(static_cast<int>(i))) {
        buttons |= kKeys[i].button;
        keyStick.x += kKeys[i].stickX;
        keyStick.y += kKeys[i].stickY;
      }
    if (r.stick == input::Vec2{} && keyStick != input::Vec2{}) {
      const float len = std::hypot(keyStick.x, keyStick.y);
      r.stick = {keyStick.x / len, keyStick.y / len};
    }
    // The tilt and shake keys' acceleration, and the running swings' dips
    // over it; the nunchuk rests with 1 g along the engine's z (its -y).
    const int* age = in.swingAge;
    r.accel = keyAccel(in.keys);
    r.accel.x += dip(age[kSwingRemoteSide], kDipSide);
    r.accel.y += dip(age[kSwingRemoteDown], kDipDown);
    r.nunchukAccel = {dip(age[kSwingNunchukSide], kDipSide), -1.0f + dip(age[kSwingNunchukDown], kDipDown), 0.0f};
  }
  r.buttons = buttons;
  r.pointerValid = in.pointers[chan].valid;
  if (r.pointerValid) r.pointer = in.pointers[chan].at;
}

void stepWindowInput(WindowInput& in, std::uint32_t frame) {
  const std::uint32_t passed = frame - in.swingFrame;
  in.swingFrame = frame;
  for (int& age : in.swingAge)
    if (age >= 0) age = passed < std::uint32_t(kDipLength - age) ? age + int(passed) : -1;
}

// ---- The window ---------------------------------------------------------

namespace {

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;  // of the texture and the logical picture
  int sink = 0, hook = 0;
  WindowInput input;
  std::array<SDL_GameController*, input::kChannels> pads{};
};

Window& win() {
  static Window w;
  return w;
}

void show(const Frame& frame) {
  Window& w = win();
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  if (frame.rgb && frame.width > 0 && frame.height > 0) {
    if (!w.texture || frame.width != w.width || frame.height != w.height) {
      if (w.texture) SDL_DestroyTexture(w.texture);
      w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB24,
                                    SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
      w.width = frame.width;
      w.height = frame.height;
      SDL_RenderSetLogicalSize(w.renderer, w.width, w.height);
    }
    if (w.texture) {
      SDL_UpdateTexture(w.texture, nullptr, frame.rgb, frame.width * 3);
      SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
    }
  }
  SDL_RenderPresent(w.renderer);
}

int padSlot(SDL_JoystickID id) {
  Window& w = win();
  for (int i = 0; i < input::kChannels; ++i)
    if (w.pads[i] && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(w.pads[i])) == id)
      return i;
  return -1;
}

int keyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_UP: return kKeyUp;
    case SDLK_DOWN: return kKeyDown;
    case SDLK_LEFT: return kKeyLeft;
    case SDLK_RIGHT: return kKeyRight;
    case SDLK_RETURN: case SDLK_KP_ENTER: return kKeyEnter;
    case SDLK_ESCAPE: return kKeyEscape;
    case SDLK_KP_PLUS: return '+';
    case SDLK_KP_MINUS: return '-';
    default: return k > 0 && k < 0x80 ? std::tolower(k) : 0;
  }
}

int padButtonOf(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return kPadA;
    case SDL_CONTROLLER_BUTTON_B: return kPadB;
    case SDL_CONTROLLER_BUTTON_X: return kPadX;
    case SDL_CONTROLLER_BUTTON_Y: return kPadY;
    case SDL_CONTROLLER_BUTTON_BACK: return kPadBack;
    case SDL_CONTROLLER_BUTTON_GUIDE: return kPadGuide;
    case SDL_CONTROLLER_BUTTON_START: return kPadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return kPadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return kPadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return kPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kPadRight;
    default: return -1;
  }
}

int padAxisOf(Uint8 a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return kPadLeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return kPadLeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return kPadRightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return kPadRightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return kPadTriggerLeft;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return kPadTriggerRight;
    default: return -1;
  }
}

// The SDL event as a window event; false for events of no interest.
bool translate(const SDL_Event& ev, WindowEvent& out) {
  Window& w = win();
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (ev.key.repeat) return false;
      out = {ev.type == SDL_KEYDOWN ? WindowEvent::KeyDown : WindowEvent::KeyUp,
             keyOf(ev.key.keysym.sym)};
      return out.code != 0;
    case SDL_MOUSEMOTION:
      if (!w.width || !w.height) return false;
      out = {WindowEvent::MouseMove, 0, 0, static_cast<float>(ev.motion.x) / w.width,
             static_cast<float>(ev.motion.y) / w.height};
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out = {ev.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::MouseDown : WindowEvent::MouseUp,
             ev.button.button};
      return true;
    case SDL_WINDOWEVENT:
      out = {WindowEvent::MouseLeave};
      return ev.window.event == SDL_WINDOWEVENT_LEAVE;
    case SDL_CONTROLLERDEVICEADDED: {
      int slot = 0;
      while (slot < input::kChannels && w.pads[slot]) ++slot;
      if (slot == input::kChannels) return false;
      w.pads[slot] = SDL_GameControllerOpen(ev.cdevice.which);
      out = {WindowEvent::PadAdded, 0, slot};
      return w.pads[slot] != nullptr;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const int slot = padSlot(ev.cdevice.which);
      if (slot < 0) return false;
      SDL_GameControllerClose(w.pads[slot]);
      w.pads[slot] = nullptr;
      out = {WindowEvent::PadRemoved, 0, slot};
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      out = {ev.type == SDL_CONTROLLERBUTTONDOWN ? WindowEvent::PadDown : WindowEvent::PadUp,
             padButtonOf(ev.cbutton.button), padSlot(ev.cbutton.which)};
      return out.code >= 0 && out.pad >= 0;
    case SDL_CONTROLLERAXISMOTION:
      out = {WindowEvent::PadMove, padAxisOf(ev.caxis.axis), padSlot(ev.caxis.which),
             std::max(ev.caxis.value / 32767.0f, -1.0f)};
      return out.code >= 0 && out.pad >= 0;
    default:
      return false;
  }
}

void pollEvents() {
  Window& w = win();
  stepWindowInput(w.input, input::frame());
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    WindowEvent e;
    if (ev.type == SDL_QUIT ||
        (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE))
      pressPower();
    else if (translate(ev, e))
      applyWindowEvent(w.input, e);
  }
  for (int c = 0; c < input::kChannels; ++c) toRemote(w.input, c, input::live(c));
}

[[maybe_unused]] const int kResetHook = addResetHook(closeWindow);

}  // namespace

bool openWindow() {
  Window& w = win();
  if (w.window) return true;
  if (settings().headless) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "window: cannot start the display: %s\n", SDL_GetError());
    return false;
  }
  w.window = SDL_CreateWindow("brisko", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                              SDL_WINDOW_RESIZABLE);
  if (w.window) w.renderer = SDL_CreateRenderer(w.window, -1, 0);
  if (!w.renderer) {
    std::fprintf(stderr, "window: cannot open a window: %s\n", SDL_GetError());
    if (w.window) SDL_DestroyWindow(std::exchange(w.window, nullptr));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    return false;
  }
  w.sink = addFrameSink(show);
  w.hook = addPumpHook(pollEvents);
  openAudioDevice();
  return true;
}

void closeWindow() {
  Window& w = win();
  if (!w.window) return;
  if (w.sink) removeFrameSink(w.sink);
  if (w.hook) removePumpHook(w.hook);
  closeAudioDevice();
  for (SDL_GameController*& p : w.pads)
    if (p) SDL_GameControllerClose(std::exchange(p, nullptr));
  if (w.texture) SDL_DestroyTexture(w.texture);
  SDL_DestroyRenderer(w.renderer);
  SDL_DestroyWindow(w.window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  w = Window{};
}

bool windowOpen() { return win().window != nullptr; }

}  // namespace host
