// The host's four remotes, as WPAD and KPAD see them.
//
// Each channel's remote is driven by one input source:
//  - the scripted input file named by settings().inputScript (--input=FILE),
//    when set: it drives all four channels and nothing else does;
//  - otherwise the live state, which the window writes (keyboard and game
//    controller as buttons and stick, mouse as pointer) and tests may write.
// Before any input, channel 0 holds a remote at rest and channels 1 to 3 are
// empty. The libraries' outputs (rumble, speaker) are kept here as well, so
// that the window and tests can read them.
//
// Frames: frame N is the Nth field of the OS clock, now() / ticksPerField().
// Under the virtual clock each retrace advances one field, so a run fed the
// same file reads the same state at the same frame, every time. All reads
// within one field see the same state.
//
// ---- Scripted input file ----------------------------------------------
// Plain text, one change per line, "#" starts a comment. A line names a frame
// and then what changes from that frame on; everything not named keeps its
// value (hold semantics). Words are not case-sensitive.
//
//   frame 0   connect nunchuk                  # channel 0: remote + nunchuk
//   frame 10  press A  stick 0 1  pointer 0.1 -0.2
//   frame +2  release A                        # frame 12
//   chan 1 connect press HOME                  # same frame, channel 1
//   frame 30  chan 0 buttons none  pointer off  chan 1 disconnect
//
//   frame N | frame +N   the frame the line takes effect; +N counts from the
//                        previous line. A line without it keeps the previous
//                        line's frame (0 at the top). Frames never go back.
//   chan C               channel 0 to 3 for the words after it (default 0).
//   connect [remote|nunchuk]  the remote appears (default: remote alone).
//   disconnect           the remote is gone.
//   buttons LIST         the held buttons are exactly LIST;
//   press LIST           LIST is held as well;
//   release LIST         LIST is let go.
//                        LIST: names joined by "+", or "none". Names: a b 1 2
//                        plus minus home up down left right c z.
//   stick X Y            nunchuk stick, -1 to 1 each, y up.
//   pointer X Y          pointer on screen, -1 to 1 across, y down; valid.
//   pointer off          the pointer leaves the screen (position kept).
//   accel X Y Z          remote acceleration in g, the remote's own axes
//                        (at rest: 0 -1 0).
//   naccel X Y Z         nunchuk acceleration, the same way.
//   probe R              WPADProbe's result while the remote is there: 0, or
//                        an error to inject such as -2 (busy).
// A bad line is reported as "FILE:LINE: problem; line skipped" and changes
// nothing; the rest of the file still plays.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host::input {

constexpr int kChannels = 4;

struct Vec2 {
  float x = 0, y = 0;
  bool operator==(const Vec2&) const = default;
};
struct Vec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vec3&) const = default;
};

// What one remote does, in the units KPAD reports.
struct RemoteState {
  bool connected = false;
  bool nunchuk = false;          // a nunchuk is plugged in
  int probe = 0;                 // WPADProbe's result while connected
  std::uint32_t buttons = 0;     // WPAD_BUTTON_* bits, nunchuk C and Z included
  Vec2 stick;                    // nunchuk stick, -1..1, y up
  bool pointerValid = false;     // the pointer is on the screen
  Vec2 pointer;                  // -1..1, y down; kept while not valid
  Vec3 accel{0, -1, 0};          // remote, in g, the remote's own axes
  Vec3 nunchukAccel{0, -1, 0};   // nunchuk, in g
  bool operator==(const RemoteState&) const = default;
};

// The frame the remotes are in now (see Frames above).
std::uint32_t frame();

// The live state of a channel, for the window to write whenever its input
// changes (typically once per retrace). Unused while a script is set.
RemoteState& live(int chan);

// The remote on a channel as the libraries see it now: null when it is not
// there (not connected, or switched off by powerOff and not woken since).
// Loads the script named in the settings on first use after it changes.
const RemoteState* remote(int chan);

// Switches a remote off until its source connects it again or a button is
// newly pressed on it; rumble and speaker stop.
void powerOff(int chan);

// Outputs of the remotes.
struct Outputs {
  bool rumble = false;
  bool speakerOn = false;
};
const Outputs& outputs(int chan);
void setRumble(int chan, bool on);  // also appended to motorLog()
void setSpeaker(int chan, bool on);

struct MotorEvent {
  std::uint32_t frame;
  int chan;
  bool on;
  bool operator==(const MotorEvent&) const = default;
};
// Every motor command a present remote received, oldest first.
const std::vector<MotorEvent>& motorLog();

// Back to the start state: no script loaded, default live states, outputs
// off, empty log (tests).
void reset();

}  // namespace host::input
