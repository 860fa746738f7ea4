// eMusicBox: the music box rhythm game (the drum game). At begin it loads the
// score the level list's persistent value 31 chooses ("%s%d.mid" of
// midiPrefix, "%s%dmp.mid" in a multiplayer duel); every note of the score
// becomes a hand symbol on a player's bar (eMusicBoxBar); while the score's
// clock runs, each player answers the symbols with swings of the remote
// (right hand) and the nunchuk (left hand), found by swing detectors on their
// accelerometers. A hit scores by how close it comes to the note into the
// player's HUD counter, a combo raises the multiplier, and the actor hears
// "leftHand" ... "hitted", "missed" and "gameFinished".
//
//   restart / resetGame   the bars filled, the game waiting
//   startGame             the clock runs (ticksPerFrame ticks a frame)
//   each frame            updatePadState (gestures), parseMidi (notes due),
//                         processPlayer (hits and misses), the clock on
//
// Symbols: 1 left hand (nunchuk along Z), 2 right hand (remote along Z),
// 3 right hand alternative (remote along X), 4 left hand alternative
// (nunchuk along X); bit 0x80 marks the second player's notes.
//
// A duel needs musicBoxBarGadget2 (a set-up error naming it otherwise); out
// of a duel the second player's notes go on no bar. The score belongs to the
// gadget; a new begin replaces it.
//
// eMusicBoxPiano and eMusicBoxBanjo (below) keep all this and change the note
// mapping, the gestures and what a correct note sounds like.
#pragma once
#include <memory>

#include "foundation/eString.h"
#include "foundation/natives/Gadget.h"
#include "minigames/rhythm/eMidi.h"

class eMusicBoxBar;
class eSndEmiter;

// A swing on one acceleration axis: the signal dips below its running mean
// by more than `offset` (the threshold follows the smoothed depth of the
// earlier swings). Fires once per dip, at most every 2 frames.
struct eSwingDetector {
  static constexpr int kSamples = 100;
  float samples[kSamples] = {};
  int next = 0;
  float latched = 0.0f;
  float mean = 0.0f;
  float smoothedPeak = -2.0f;
  float peak = 5.0f;
  float cooldown = 0.0f;

  void reset(float value);
  // One frame's sample; true when the swing fires.
  bool step(float sample, float offset, float dt);
};

struct ePlayerInfo {
  eCommand* command = nullptr;
  int player = 0;
  int pressedSymbol = 0;  // 0 = none
  float pressTime = 0.0f;
  int expectedSymbol = -1;  // -1 = none
  float noteTime = 0.0f;
  eSwingDetector remoteX, remoteZ, nunchukX, nunchukZ;
  float combo = 0.0f;
  float multiplier = 1.0f;
  eMusicBoxBar* bar = nullptr;
  int attempts = 0;
  int tempoInt = 0;
};

class eMusicBox : public Gadget {
 public:
  E_CLASS(eMusicBox)
  E_HANDLER()

  eMusicBox();
  ~eMusicBox() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void restart() override;

  virtual int convertNoteToMusicSymbol(eCommand* c);
  virtual bool isAlternativeSymbolArived(float limit, int symbol);
  virtual void updatePadState(float dt, int p);
  virtual int parseMidi();
  virtual void processPlayer(ePlayerInfo* info);
  virtual bool isGameFinished();
  virtual void playedCorrectNote(eCommand*) {}
  virtual void resetGame();

  // Script procedures.
  void startGame() { waitingForStart = false; }
  int getScore();
  int getRate() { return rate; }
  int getPlayedNotePlayer() { return playedNotePlayer; }
  void setEndTime(float t) { endTime = t; }
  void setForceSecondPlayerToPlay(bool on) { forceSecondPlayerToPlay = on; }
  int getNumNotes() { return numNotes; }
  int getScoreForPlayer(int p);
  void resetGameP() { resetGame(); }

  // The score file of index i (0 based), "mp" or not.
  eString scoreName(int i, bool duel) const;
  // The score's clock, in ticks.
  float clock() const { return midi ? midi->time : 0.0f; }
  // A gesture of the player: the bar's key flash, then the acceptance test.
  void registerGesture(ePlayerInfo& info, int symbol);

  // What player p's four detectors read this frame: the pad's acceleration
  // as the game's gestures see it. resetGame fills each detector's history
  // with the same signal it is stepped with, so that a pad at rest fires
  // nothing.
  struct Signals {
    float remoteX, remoteZ, nunchukX, nunchukZ;
  };
  virtual Signals readSignals(int p);

  bool forceSecondPlayerToPlay = false;
  int playedNotePlayer = 0;
  int numPlayers = 1;
  eMusicBoxBar* musicBoxBarGadget = nullptr;
  eMusicBoxBar* musicBoxBarGadget2 = nullptr;
  std::unique_ptr<eMidi> midi;
  ePlayerInfo players[2];
  float ticksPerFrame = 1.0f;
  bool waitingForStart = true;
  int numMidiFiles = 3;
  int puScoreIndex = 11, puScoreIndex2 = 12;
  eString midiPrefix;
  float endTime = 9999999.0f;
  int rate = 0;
  int numNotes = 0;

 protected:
  // The frame step of update: everything after the waiting test.
  void frame(float dt);
  // The player's gesture is the right answer to their next note of the
  // score, made within a window of it: a miss of the pending note keeps it.
  bool answersNextNote(const ePlayerInfo& info, float window);
};

class eMusicBoxPiano : public eMusicBox {
 public:
  E_CLASS(eMusicBoxPiano)
  void begin(Actor* actor, State* state) override;
  int convertNoteToMusicSymbol(eCommand* c) override;
  void updatePadState(float dt, int p) override;
  void playedCorrectNote(eCommand* c) override;
  virtual bool isCymbalCommandInTimeScope(float) { return false; }
  // The left hand swings the nunchuk up: its Z read negated.
  Signals readSignals(int p) override;

  // "C_0.wav" for key 48 ... "Cis_4.wav" for 97; keys above 97 an octave
  // lower; below 48 fatal.
  static eString convertMidiKeyToNoteName(int key);
  // Plays the sample of a key (folder + its note name, from the sample
  // cache) through the emitter, at pitch 1.
  virtual void playNote(eSndEmiter* emitter, const char* folder, int key, float volume, float pan);

  eSndEmiter* emitter = nullptr;  // not owned
};

class eMusicBoxBanjo : public eMusicBoxPiano {
 public:
  E_CLASS(eMusicBoxBanjo)
  void begin(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  int convertNoteToMusicSymbol(eCommand* c) override;
  void updatePadState(float dt, int p) override;
  void playedCorrectNote(eCommand* c) override;
  bool isCymbalCommandInTimeScope(float) override { return false; }
  // The strum swings the remote up or sideways: its Z read negated.
  Signals readSignals(int p) override;

  eSndEmiter* stringEmitter = nullptr;  // not owned
  int lastKey = 0;
  int repeatsLeft = 0;
  float repeatTimer = 0.0f;
};

inline constexpr const char* kPianoSamples = "musicGames\\kankan\\piano\\";
inline constexpr const char* kBanjoSamples = "musicGames\\banjo\\strings\\";

extern u32 eMusicBox_ClassID, eMusicBoxPiano_ClassID, eMusicBoxBanjo_ClassID;
