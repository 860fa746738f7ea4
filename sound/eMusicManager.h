// The music manager: the global gadget theMusicManager that owns the game's
// music. It loads the level's song list from the per-level settings into the
// music driver, plays songs by number with a ramp (a new song rises from 0 to
// its target in 15 frames), keeps the master music and effects volumes, mutes
// and un-mutes all sound around menus, loads, movies and system dialogs with
// a delayed fade-in (silent for the first two ticks, full on the twelfth),
// and takes part in checkpoints: the scene's commit saves its song state and
// its restart goes back to it.
//
// Per-level settings (misc.ini): "midi1" .. "midi10" name songs 0 to 9 ("-"
// is "empty"; song 1 is always "sp_start" and song 9 "menu"),
// "midi<i>Restartable" > 0 makes song i - 1 start from its beginning at every
// restart; "soundFont", "midi11", "midi<i>Vol" and "midi<i>GCVol" are read
// only. Options: "-nomusic" and "-nosound" disable music ("useNoMusic"),
// "-music" enables it; while music is disabled almost everything here is inert.
//
// Scripts: "play" n, "stop", "playLast", "mute", "turnOn", "setVolume" v and
// the procedure restartSong(int).
//
//   theMusicManager.begin(nullptr, nullptr);   // with the level: the song list
//   theMusicManager.play(0);
//   int was = theMusicManager.mute();           // a menu opens
//   theMusicManager.turnOn(was);                // ... and closes; then every tick:
//   theMusicManager.fadeInMuteVolume(30.0f * dt);
#pragma once
#include "engine/scene/eScene.h"
#include "foundation/eLinkTable.h"
#include "foundation/platform/gle.h"
#include "foundation/natives/Gadget.h"

namespace host {
struct OptionTable;
}
class eMusicManager : public Gadget, public ePostUpdateCallback, public eCommitable, public eFocusCallback {
 public:
  E_CLASS(eMusicManager)
  // The command-line options the class claims.
  static const host::OptionTable& optionTable();
  E_HANDLER()
  static constexpr int kSongs = 10;

  eMusicManager();
  ~eMusicManager() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  bool getStatus(const eString& status, eObject* param) override { return Gadget::getStatus(status, param); }
  void update(eAnimate*) override {}
  void restart() override;
  void commit() override;
  void postUpdate() override;
  void onFocusLost() override;
  void onFocusRestored() override;

  // Nothing for a number out of range or the current song.
  void play(int i);
  // The song current before the last change (current and previous swap).
  void playLast();
  void stop();
  // Every song's saved position forgotten (i only checks the range).
  void restartSong(int i);
  // Bit 0: the effect voices were paused already, bit 1: the music was muted
  // already. Hand the result to turnOn to restore exactly what was on.
  int mute();
  void turnOn(int previous);
  // frames: the tick's time in frames.
  void fadeInMuteVolume(float frames);
  void setMasterMusicVolume(float v);
  void setMasterSFXVolume(float v);
  float getMasterMusicVolume() const { return masterMusicVolume; }
  float getMasterSFXVolume() const { return masterEffectsVolume; }
  // mVol = effects; the music at fade x overall x master music (music unused).
  void setSoundDeviceVolume(float effects, float music);
  void setSteroMode(bool) {}
  bool getStereoMode() const { return true; }
  void commitVolume() {}
  void forceStop() {}
  void postRestart() {}

  struct Checkpoint {
    float currentSong = 0.0f;
    int previousSong = -1;
    float targetVolume = 1.0f;
    float rampTime = 30.0f;
    float songVolume = 0.0f;
  };

  bool songsLoaded = false;
  int currentSong = -1;
  int previousSong = -1;
  float overallVolume = 1.0f;
  float masterEffectsVolume = 1.0f;
  float masterMusicVolume = 1.0f;
  float targetVolume = 1.0f;
  float rampTime = 30.0f;
  float songVolume = 0.0f;
  Checkpoint checkpoint;
  float fadeVolume = 1.0f;
  bool restartable[kSongs] = {};
  float fadeTimer = 0.0f;
  bool musicMuted = false;
};

// What the music manager asks of the application: its freeze mask (0 while
// none runs).
struct eMusicAppLink {
  u32 (*freezeMask)() = [] { return 0u; };
};
const eMusicAppLink& musicAppLink();
void setMusicAppLink(const eMusicAppLink& link);
E_LINK_TABLE(eMusicAppLink, musicAppLink, setMusicAppLink,
             E_SLOT(freezeMask));

extern u32 eMusicManager_ClassID;
// Built at start-up, named "musicManager"; it holds a reference to itself.
extern eMusicManager theMusicManager;
// Music disabled.
extern bool useNoMusic;
