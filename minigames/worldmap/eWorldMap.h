// eWorldMap: the hub's level choice in single player. A gadget that the
// hub's script declares in a state of an actor; it draws (through an
// eDrawProxy in the HUD's common group) a painted background with clouds
// and two carriages, a display board on a stand and, at the right edge, film
// strips: one strip of worlds (introduction, five worlds, ending, a closing
// frame) and one strip per world of its levels.
//
// The remote's pointer and A choose a frame; the board flips and shows the
// world's picture or the level's looping preview. Buttons under the board
// enter a world, go back, play the chosen level, or play the item's film on
// the board. Play stores the level index and raises "changeLevel" on the
// actor; the script asks getRequestedLevelIndex / isMPLevelRequested and
// loads the level itself (the level changer's loadLevelWithMode):
//
//   state hub { eWorldMap map; eLevelChanger changer; }
//   on map.changeLevel { changer.loadLevelWithMode(map.getRequestedLevelIndex(), map.isMPLevelRequested()); }
//
// The ending frame's film (the camera button) plays only once the last level
// of the list is finished.
//
// Level indexes are those of theGame's current list (index 0 the front end);
// the worlds are fixed: 1-9, 10-18, 19-25, 26-32, 33-40.
//
// Timers: update advances the slides and the film's countdown by the actor's
// step; the drawing advances the board's flip, the strips' scrolls and
// arrow hovers and the carriages by the step of the last update, once per
// drawn frame. A choice takes effect half-way through the flip (7.5).
//
// Film sub-states: idle -> countdown (camera button; 7 steps) -> playing
// ("movieStarted") -> fading (the player's last frame; 7 steps) -> idle
// ("movieStopped"). restart and end stop a film.
#pragma once
#include "engine/render/eIfl.h"
#include "engine/render/eMaterial.h"
#include "foundation/eArray.h"
#include "foundation/eRef.h"
#include "foundation/natives/Gadget.h"
#include "ui/hud/eDrawProxy.h"
#include "ui/menu/eUIButton.h"

class eDrawContext;
class eStringW;

// One film strip: its frames, scroll position, arrow hovers and slide.
class eScrollInfo {
 public:
  eScrollInfo() = default;
  eScrollInfo(const eScrollInfo&) = delete;
  eScrollInfo& operator=(const eScrollInfo&) = delete;

  // reqOffset = o and a 20-step slide.
  void setReqOffset(float o) {
    reqOffset = o;
    offsetTimer = 20.0f;
  }

  int itemCount = 0;
  int first = 0;        // the item at the top
  int scrollSteps = 0;  // steps left of a scroll; 10 when one starts
  float upHover = 0.0f, downHover = 0.0f;
  float y = 0.0f;  // scroll position (128 per item) at a scroll's start, or settled
  float x = 0.0f;  // the strip's left edge
  float curOffset = 0.0f, reqOffset = 0.0f;  // horizontal slide; 256 is out of view
  float offsetTimer = 0.0f;
  eArray<eRef<eMaterial>> items;
};

// True when remotes 1 and 2 are both connected (2 asked only after 1).
bool are2WiimotesConnected();

class eWorldMap : public Gadget, public eDrawProxyTarget {
 public:
  E_CLASS(eWorldMap)
  E_HANDLER()

  static constexpr int kLevels = 40;
  static constexpr int kLevelStrips = 5;
  static constexpr float kStripOut = 256.0f;
  static constexpr const char* kFolder = "menu\\UserInterface\\worldMap\\";
  // Levels without a film of their own.
  static constexpr int kNoOwnMovie[17] = {4, 8, 11, 15, 16, 17, 22, 23, 24, 29, 30, 31, 34, 35, 37, 38, 39};
  // Whether level index i has a film of its own (the table above).
  static constexpr bool levelHasFilm(int i) {
    for (int l : kNoOwnMovie)
      if (l == i) return false;
    return true;
  }
  static constexpr const char* kLanguages[6] = {"de", "en", "es", "fr", "it", "nl"};

  eWorldMap() = default;
  // Releases everything and takes the proxy out of its group.
  ~eWorldMap() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override;

  // Drawing (worldMapDraw.cpp).
  void draw(eDrawContext* dc) override;
  virtual int remapLevelIndex(int i) { return i; }
  virtual void initializeWorldList();
  virtual int getGameLevelIndex();
  virtual void showButtons(float alpha);
  virtual bool isMPLevelRequested() { return mpLevelRequested; }
  virtual void createButtons();
  virtual void setState(int s);
  virtual void initLevels();
  virtual void calcLastSelectedLevel(int level);
  virtual bool isLevelAccessible(int i);
  virtual bool isWorldAccessible(int item);

  void enableDrawProxy(bool on);
  void showMPPadWarnigMessage();
  int getRequestedLevelIndex() { return requestedLevelIndex; }
  bool isMPLevelRequestedProc() { return isMPLevelRequested(); }
  bool hasLevelItsOwnMovie(int i) const;
  int getMovieNumber(int i) const;
  void deactivateButtons();
  bool proxyEnabled() const;

  // Pointer tests in the 2D frame.
  int getSelectedItemIndex(const eScrollInfo& strip) const;
  static bool checkMouse(float x0, float y0, float x1, float y1);
  void scroll(eScrollInfo& strip);

  eRef<eMaterial> loadMat(const char* name, eMaterial::TranspMode mode = eMaterial::TM_BLEND, bool vRepeat = false);
  // Sends the actor the event `name` with the map as sender.
  void raise(const char* name);

  int state = 0;  // 0 world board, 1 level board
  int worldCount = 0;
  int worldStart[8] = {};
  int selectedWorld = 0;
  int selectedLevel = -1;
  int pendingItem = -1;
  int requestedLevelIndex = 0;
  bool mpLevelRequested = false;
  bool moviePlaying = false, countdownRunning = false, movieEnded = false;
  bool padMessageShown = false;
  bool sequenceRequested = false;
  bool buttonsDeactivated = false;
  float boardOpen = 0.0f, boardOpenPrev = 0.0f;
  float selectionTimer = 0.0f;
  float maskFade = 0.0f;
  float carriageTime1 = 0.0f, carriageTime2 = 0.0f, carriage2Restart = 0.3f;
  float carriagePeriod1 = 180.0f, carriagePeriod2 = 150.0f;
  float countdownTime = 0.0f, countdownLength = 7.0f;
  float iflSpeed[kLevels + 1] = {};  // by level index, 1 to 40
  eScrollInfo worldScroll;
  eScrollInfo levelScroll[kLevelStrips];
  eArray<eRef<eIfl>> levelIfls;
  eArray<eRef<eMaterial>> outroPictures;
  int languageIndex = 1;
  eRef<eIfl> countdownIfl, carriageIfl;
  eRef<eUIButton> playButton, secondPlayButton, backButton, cameraButton, playChapterButton;
  bool aWasDown = false;
  eRef<eMaterial> backgroundMat, cloudMat, perforationMat, cursorMat, selectionMat, mapMat, boardBottomMat,
      boardTopMat, boardStandMat, boardBackgroundMat, cameraPlayingMat, frameMat, shadeMat, lockedMat;
  eRef<eDrawProxy> proxyRef;
  eArray<int> noOwnMovieLevels;
  eRef<eMaterial> panelMat;
  // The last update's step and the actor's animation time at it.
  float step = 1.0f;
  float animTime = 0.0f;

  // The introduction frame's time, shared by every map.
  static float _IntroTime;

 protected:
  // The button's caption with its offset (centred, moved by shift) and shadow.
  static void labelButton(eUIButton* b, const eStringW& text, float shift);
  // The strips' state at a restart.
  void resetStrip(eScrollInfo& s, int count, float offset);
  // Drawing helpers (worldMapDraw.cpp).
  void drawBackground(eDrawContext* dc);
  void drawCarriage(eDrawContext* dc);
  void drawWorlds(eDrawContext* dc, eScrollInfo& strip);
  void drawBoard(eDrawContext* dc);
  void drawBoardTexture(eDrawContext* dc, eMaterial* m, float x, float y, float scale, float height, float vMax);
  void drawMPPadMessage(eDrawContext* dc);
  // Takes the proxy out of its group and clears its target.
  void dropProxy();
  // The film's start and end.
  void startFilm();
  void stopFilm();
};

extern u32 eWorldMap_ClassID;
