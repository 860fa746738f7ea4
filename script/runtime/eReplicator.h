// Event replication: the messages that the scripts of authoritative actors
// send to replicable objects, and the events gadgets record themselves, go
// into one frame per scene update; a network client replays the frames it
// receives, moving each mirrored actor into the recorded state and
// delivering the same message or gadget event there.
//
// Wire format (multi-byte values big-endian, floats IEEE single):
//   frame  u16 length (counting itself), then events
//   event  u8 header, u16 event id, [u16 state index] [u16 actor index]
//          [u16 object id], parameter
//   header bit 0 the type (0 script message, 1 gadget event); bits 1-3 the
//          parameter kind (0 none, 1 object, 2 text, 3 float, 4 float pair,
//          5 float triple); bits 5, 6, 7: a state index, actor index, object
//          id follows (it differs from the previous event's in the frame;
//          every frame starts from 0 for all three)
//   parameter: object a u16 live-object index; text a length byte and the
//          bytes; floats in the box's order
// The event id of a script message is its name's index in the sender's
// string table; the actor index its place in theActors; the object id its
// index in theObjects.
//
// Recording leaves out what a peer could not name: objects outside the
// live-object list (the static pool's gadgets) and texts over 255 bytes.
// Replay checks every index before use and refuses a bad frame whole, with a
// message; a frame is checked before any of its events is played.
//
//   theReplicator.beginFrame(&buffer);   // before the scene update
//   ...                                  // sends are recorded
//   theReplicator.endFrame();            // buffer.data holds buffer.length bytes
//   eRplBufferPlayer().play(bytes, size, 0, 1);   // on the client
#pragma once
#include "foundation/eRef.h"

class Actor;
class Script;
class State;

constexpr int E_MAX_RPL_BUFFER_SIZE = 4096;

enum eRplType : int { RPL_SCRIPT_MSG = 0, RPL_GADGET_EVENT = 1 };

class eRplBuffer {
 public:
  // Opens the frame after its length field.
  void beginSave() { position = 2; }
  // Writes the length and closes the frame.
  void endSave();
  // An empty frame: the two bytes 00 02.
  void reset() {
    beginSave();
    endSave();
  }
  // Appends n bytes; fatal when the frame would pass E_MAX_RPL_BUFFER_SIZE.
  void put(const void* bytes, int n);
  void putB(u8 v) { put(&v, 1); }
  void putS(u16 v);
  void putF(float v);

  int position = -1;  // next write offset while open, -1 when closed
  int length = 0;
  u8 data[E_MAX_RPL_BUFFER_SIZE] = {};
};

class eReplicator {
 public:
  void beginFrame(eRplBuffer* b);
  void endFrame();
  bool isRecording() const { return buffer != nullptr; }
  // Appends one event; nothing while not recording, for an actor that is not
  // in theActors, or for what a peer could not name (see above).
  void record(Actor* actor, eRefCounter* object, int eventId, eRefCounter* param, eRplType type);

  eRplBuffer* buffer = nullptr;
  u16 lastState = 0;
  u16 lastActor = 0;
  u16 lastObject = 0;
};
extern eReplicator theReplicator;

class eRplBufferPlayer {
 public:
  // Set while frames are being played.
  static bool _FromReplicator;

  // Skips `skip` frames, then plays `count`; stops at the end of the data
  // (size bytes). Returns the number of frames played.
  int play(const u8* data, int size, int skip, int count);
  // Checks the frame that ends at frameEnd, then plays its events; a bad
  // frame is refused with a message and none of it played. False when refused.
  bool playSingleFrame();

  u8 getB();
  u16 getS();
  u16 getX() { return getS(); }
  float getF();
  eString getT();
  void get(void* out, unsigned n);

  const u8* frameEnd = nullptr;
  const u8* pos = nullptr;

 private:
  // Reads one event; false when it is broken (why says what).
  struct Event;
  bool read(Event& e, const char*& why);
  bool has(int n) const { return frameEnd - pos >= n; }
};

// ---- Finding and moving states ----
State* getStateByIndex(Actor* actor, unsigned index);
// The innermost state of the active path, or the script when it is empty.
State* getActorState(Actor* actor);
int getActorStateIndex(Actor* actor);
// Moves the actor's active path to the state without running code or telling
// gadgets: properties are popped up to the common state and pushed down to
// the target.
void shiftActorToState(Actor* actor, unsigned index);
// The nearest state containing both; a state and itself give its owner.
State* findCommonParent(const Script* script, State* a, State* b);
State* findCommonParent(Actor* actor, State* a, State* b);
