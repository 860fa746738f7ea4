// The rhythm games' scores: Standard MIDI Files of format 0, read into a flat
// list of commands with absolute times and handed out against a clock.
//
//   eMidiRiff    finds a chunk ("MThd", "MTrk") in the file image
//   eMidiReader  reads the header and decodes the first track event by event
//   eMidi        loads a whole file into its command list and hands the
//                commands out as its clock reaches them
//
//   eMidi midi;
//   if (midi.load("music\\MusicGamesScore\\test1.mid") != 0) ...   // 1, 2 or 3
//   midi.restart();
//   each frame: midi.update(ticks);
//               while (eCommand* c = midi.getCommand()) handle(*c);
//
// All numbers of the file are big-endian and decoded byte by byte. Every
// length is checked against the image: a chunk header or length running past
// the image ends the chunk search, a track running past it is cut at the
// image's end, and an event that does not fit whole (its delta time, data
// bytes, a system-exclusive or meta length) ends the track before it. Delta
// times and lengths are variable-length quantities of at most 4 bytes; a
// longer one ends the track as well. A header of fewer than 6 bytes or with
// a division of 0 counts as no header (code 2). A tempo event of fewer than
// 3 data bytes, or of tempo 0, is kept as a plain meta event (kind 0).
//
// The command list never hands out its last two commands (a score's closing
// commands mark its end), and hands out none when it holds fewer than 3.
#pragma once
#include "foundation/eArray.h"
#include "foundation/eString.h"
#include "sdk/types.h"

// One decoded event. kind: 0x80 note off, 0x90 note on (also at velocity 0),
// 0xA0 key pressure, 0xC0 program, 0xD0 channel pressure, 0xE0 pitch bend,
// 7 volume and 10 pan controllers, 0x51 tempo, 0 any other meta or
// system-exclusive event, 0xFF any other controller (not kept in a score).
struct eCommand {
  s32 ticks = 0;
  u8 channel = 0;
  u8 kind = 0;
  u8 data1 = 0;
  u8 data2 = 0;
  s32 tempo = 0;  // microseconds per quarter note, tempo events only
};

class eMidiRiff {
 public:
  virtual ~eMidiRiff() = default;
  // Remembers the image (not owned); returns 1.
  virtual int setRiffPtr(char* data, int size);
  // The data of the first chunk named id from the image's start, or null.
  // destination, when given, gets the chunk's first `length` data bytes; a
  // chunk too short for them (or running past the image) counts as not
  // found. chunkLength, when given, gets the chunk's length as stored.
  virtual char* findChunk(const char* id, char* destination, int length, u32* chunkLength = nullptr);

  char* data = nullptr;
  int size = 0;
};

class eMidiReader {
 public:
  static constexpr u8 kNoStatus = 0xCC;  // no event decoded yet

  eMidiReader() = default;
  eMidiReader(const eMidiReader&) = delete;
  eMidiReader& operator=(const eMidiReader&) = delete;
  virtual ~eMidiReader();

  // 0 loaded, 1 a format other than 0, 2 no usable header or no track,
  // 3 the file cannot be loaded (missing or empty).
  int loadMidi(const char* fileName);
  // Back to the first track's first event.
  void restart();
  // 1 with the next event in out, 0 at the end of the track.
  int getCommand(eCommand* out);
  void metaEvent(eCommand* out);
  void midiEvent(eCommand* out);
  // Drops the file image.
  void freeFile();

  u16 format = 0, trackCount = 0, division = 0;
  eMidiRiff riff;
  char* fileData = nullptr;  // owned
  u32 fileSize = 0;
  const u8* cursor = nullptr;
  const u8* trackStart = nullptr;
  u32 trackLength = 0;  // cut at the image's end
  u8 runningStatus = kNoStatus;
  u8 runningChannel = 0;
  s32 totalTicks = 0;

 private:
  const u8* trackEnd() const { return trackStart + trackLength; }
  bool byte(u8& b);
  bool vlq(u32& v);
  bool skip(u32 n);
  bool broken = false;  // the event being decoded did not fit
};

class eMidi : public eMidiReader {
 public:
  eMidi() = default;

  // The code of loadMidi; on 0 the commands of the track (all but kind
  // 0xFF; none for "music\empty.mid"), the image freed.
  int load(const char* fileName);
  using eMidiReader::getCommand;
  // The next command whose time has come, or null (see above).
  eCommand* getCommand();
  eCommand* getIthCommand(int i) { return commands.get(i); }
  float getUnits() const { return static_cast<float>(division); }
  void restart() {
    position = 0;
    time = 0.0f;
  }
  void update(float dt) { time += dt; }

  eArray<eCommand> commands;
  s32 position = 0;
  eString name;
  float time = 0.0f;
};
