// The host window: shows what VI presents, plays the mixer's output and turns
// keyboard, mouse and game controllers into the four remotes.
//
// Headless runs (settings().headless) never open it and never touch SDL video
// or audio. The game's main opens it once, after the host settings are read:
//
//   if (!host::settings().headless) host::openWindow();
//
// While open, the window presents every retrace's picture scaled to its size
// (aspect kept), reads its input at every pump into the remotes' live state
// (host/input.h, unused while an input script is set), and closing it presses
// the console's power button.
//
// Remote 0, with a nunchuk, is played with keyboard and mouse:
//   arrow keys      cross key              W A S D        nunchuk stick
//   Space, Enter    A                      B              B
//   1, 2            1, 2                   + (=), -       plus, minus
//   H, Escape       Home                   C, Z           nunchuk C, Z
//   mouse           pointer (valid over the picture); left button A, right B
//   I, K            remote tilted forward, back (45 degrees; rests flat otherwise)
//   J, L            remote tilted left, right   U  remote shaken (2.5 g each way)
//   N, M            a swing down of the nunchuk, of the remote
//   , (comma), .    a swing sideways of the nunchuk, of the remote
// A swing is a short dip of that axis's acceleration (engine axes: Z for
// down, X for sideways) over three retraces: by 1.5, 3 (4 sideways) and 1.5 g
// below its resting value (1 g on Z, 0 on X), as a real swing's dip shows.
// Game controller N (in the order they are plugged in) plays remote N with a
// nunchuk: A, B, X, Y are A, B, 1, 2; Start plus, Back minus, Guide Home;
// the d-pad the cross key; the left stick the nunchuk stick; the right stick
// the pointer (valid while pushed); left shoulder and trigger Z, right
// shoulder C, right trigger B.
#pragma once
#include <cstdint>

#include "sdk/host/input.h"

namespace host {

// ---- Input mapping (no SDL here; tested without a window) ---------------

// A key: printable keys are their lower-case character; the rest these.
enum WindowKey : int {
  kKeyUp = 0x100,
  kKeyDown,
  kKeyLeft,
  kKeyRight,
  kKeyEnter,
  kKeyEscape,
};

enum PadButton : int {
  kPadA,
  kPadB,
  kPadX,
  kPadY,
  kPadBack,
  kPadGuide,
  kPadStart,
  kPadLeftShoulder,
  kPadRightShoulder,
  kPadUp,
  kPadDown,
  kPadLeft,
  kPadRight,
  kPadLeftTrigger,   // from the trigger axes, pushed past half way
  kPadRightTrigger,
};

enum PadAxis : int { kPadLeftX, kPadLeftY, kPadRightX, kPadRightY, kPadTriggerLeft, kPadTriggerRight };

struct WindowEvent {
  enum Type { KeyDown, KeyUp, MouseMove, MouseLeave, MouseDown, MouseUp, PadAdded, PadRemoved,
              PadDown, PadUp, PadMove };
  Type type;
  int code = 0;  // key, mouse button (1 left, 3 right), PadButton or PadAxis
  int pad = 0;   // controller slot, 0 to 3
  float x = 0;   // mouse: 0..1 across the picture; PadMove: the axis, -1..1 (y down)
  float y = 0;   // mouse: 0..1 down the picture
};

// What the window's devices hold.
struct WindowInput {
  std::uint32_t keys = 0;  // held keyboard bindings, one bit each
  std::uint32_t mouseButtons = 0;
  struct Pad {
    bool present = false;
    std::uint32_t buttons = 0;  // held PadButtons, one bit each
    float axes[6] = {};
  } pads[input::kChannels];
  struct Pointer {
    bool valid = false;
    input::Vec2 at;
  } pointers[input::kChannels];  // the mouse moves 0; a right stick its own
  // Swings of remote 0 by kSwing*: the retraces since each began, -1 none;
  // the retrace they were last stepped at.
  int swingAge[4] = {-1, -1, -1, -1};
  std::uint32_t swingFrame = 0;
};

// The swing keys' motions: nunchuk down, remote down, nunchuk sideways,
// remote sideways.
enum Swing : int { kSwingNunchukDown, kSwingRemoteDown, kSwingNunchukSide, kSwingRemoteSide };
// The remotes are at retrace `frame` (input::frame()): every running swing
// ages by the retraces passed since the last step and ends after its dip.
void stepWindowInput(WindowInput& in, std::uint32_t frame);

void applyWindowEvent(WindowInput& in, const WindowEvent& e);
// Writes what the window's devices do to a channel's remote into r: presence,
// nunchuk, buttons, stick and pointer, and on channel 0 the accelerations
// (the tilt and shake keys, the running swings' dips); other fields are left
// as they are.
void toRemote(const WindowInput& in, int chan, input::RemoteState& r);

// ---- The window ---------------------------------------------------------

// Opens the window and the audio output; false (with a message) when headless
// or when SDL cannot make a window. Audio that cannot open leaves it silent.
// host::reset() closes it.
bool openWindow();
void closeWindow();
bool windowOpen();

}  // namespace host
