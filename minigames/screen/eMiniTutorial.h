// eMiniTutorial: the full-screen page that frames every mini-game. A HUD
// item (eUIItemBase) that a mini-game's script declares on its hero and
// drives page by page; it answers with events to its actor.
//
// Pages, the first that applies is drawn (each draw also advances the
// screen's clocks by frameStep, the last frame in frames of 1/30 s):
//   asking          the question dialogue (the autosaver's eAskCallback)
//   padWarning      what is wrong with the remotes (checkWiimote)
//   successMode     result: veil, light burst, "you_win"/"you_lose", the dog
//   statisticsMode  every player's score sheet, alternating with the level's
//                   hall-of-fame table every 300 frames
//   nextPlayerMode  whose turn it is; A sends "btnPlayPressed"
//   otherwise       the tutorial: title, the level's description and
//                   controls in a scrolling box, the hero beside it, buttons
//
// Show states are the item's: 0 hidden, 1 shown, 2 sliding in (13 frames),
// 3 sliding out (7 frames, then "finishedHiding" once). Buttons and keys
// report only in state 1, after blockMessages' frames, with no question,
// warning, menu or popup up. "-noTutorial" turns every show into
// "finishedHiding" then "btnPlayPressed" at once, and nothing is drawn.
//
// On the first player's hero in a multiplayer-list level the screen is
// inert (isInactiveHero) unless the script's "multiplayerType" is 3.
// While it exists the screen is the autosaver's question callback and the
// no-controller menu's requirements; whichever screen registered them
// withdraws them when it ends. The page (its root and draw proxy in the UI
// manager's extra 2D group) leaves the screen when the screen ends; the
// result fanfare plays on.
//
//   state Tutorial { eMiniTutorial tut { gameName = "dash"; } ...
//     tut.forceShow(); tut.checkWiimote();      // -> "wiimoteOK"
//     on wiimoteOK { tut.hide(); }              // -> "finishedHiding"
//     ... tut.showSucces(true); tut.showDog(true); tut.showStatistics();
//     on playAgain { tut.forceBlendOut(); }     // -> "loadSP" every frame
#pragma once
#include "engine/render/eMaterial.h"
#include "engine/render/eObserver.h"
#include "engine/scene/ePivot.h"
#include "foundation/eRef.h"
#include "foundation/eString.h"
#include "foundation/eStringW.h"
#include "game/progress/eAutosaver.h"
#include "minigames/screen/eColoredText.h"
#include "sound/eSndEmiter.h"
#include "ui/hud/eDrawProxy.h"
#include "ui/hud/eUIItemBase.h"
#include "ui/menus/eNoPadMenu.h"

class Actor;
class eCursor;
class eDrawContext;
class eEnvironment;
class eNode;
class eObserver;
class ePivot;
class eSndEmiter;
class eSound;
class eSoundHandle;
class eUIButton;

class eMiniTutorial : public eUIItemBase, public eDrawProxyTarget, public eAskCallback, public eWiiPadRequirements {
 public:
  E_CLASS(eMiniTutorial)
  E_HANDLER()

  static constexpr float kShowFrames = 13.0f;
  static constexpr float kHideFrames = 7.0f;
  static constexpr float kBlendOutFrames = 30.0f;
  static constexpr float kVeilMax = 0.7f;
  static constexpr float kWinFanfare = 231.0f;
  static constexpr float kLoseFanfare = 288.0f;
  static constexpr float kStatPhase = 300.0f;
  static constexpr float kStatVeil = 0.58f;
  static constexpr int kRecheckFrames = 16;  // the nunchuk is read again every 17th frame
  static constexpr const char* kHeroDef = "characters\\dorvo_quib\\scripts\\dorvoTutorial.def";
  static constexpr const char* kDogDef = "characters\\Quarbendil\\scripts\\quarbendilTutorial.def";
  static constexpr const char* kResultSamples[4] = {"menu\\winandlose\\winR.wav", "menu\\winandlose\\winL.wav",
                                                    "menu\\winandlose\\loseR.wav", "menu\\winandlose\\loseL.wav"};
  // Logical buttons read here.
  static constexpr int kButtonA = 7, kButtonMinus = 12, kButtonAnswer = 28;

  eMiniTutorial();
  ~eMiniTutorial() override;

  // ---- Gadget and item ----
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void restart() override;
  void launch() override;
  void show() override;
  void hide() override;

  // ---- Interfaces ----
  void draw(eDrawContext* dc) override;
  void ask(eString question, eString a1, eString a2, eString a3, eAskAnswer preselected) override;
  eAskAnswer getAnswer() override;
  bool isSecondWiimoteRequired() override;
  bool isNunchucksRequired() override;
  eStringW getPadOwnerName(int pad) override;

  // ---- Script procedures ----
  void showAgain();
  void forceShow();
  void showNextPlayer();
  void showSucces(bool win);
  void showDog(bool win);
  void showStatistics();
  void hideHighscoreTable();
  void showHighscoreTable();
  void blockMessages(float frames) { blockTime = frames; }
  bool isInactiveHero();
  void checkWiimote();
  void forceBlendOut();
  void pauseAllSounds();

  // ---- Phases and input (eMiniTutorialPhases.cpp) ----
  void showTutorial(float startTime);
  void showBoxOrWholeTutorial();
  void hideBoxOrWholeTutorial();
  void updateButtonPositions();
  void checkButtons(float step);
  void checkKeys();
  void showButtons(bool on);
  void extraUpdate(float step);
  void blendOut();

  // ---- Drawing (eMiniTutorialDraw.cpp) ----
  void loadDorvoQuib();
  // The page text, title and line count for the active level.
  void composeText();
  static void setTextVariable(eStringW& text, const eStringW& variable, const eStringW& value, bool addSpace);
  void drawPage(eDrawContext* dc);
  void drawTutorialPage(eDrawContext* dc);
  void drawTutorialText(eDrawContext* dc);
  void drawHighscoreTable(eDrawContext* dc);
  void drawModel(eDrawContext* dc);
  void drawBatteryIcons();

  // ---- Pages (eMiniTutorialPages.cpp) ----
  void drawPadWarningMessage(eDrawContext* dc);
  void drawAsk(eDrawContext* dc);
  void drawSuccessInfo(eDrawContext* dc);
  void drawPlayerInfo(eDrawContext* dc);
  void drawStatistics(eDrawContext* dc);
  float getScoreForPlayer(int player, bool& isTime);
  // The player's medal: the number of players strictly better (equal
  // scores share one), -1 for a time that did not finish.
  int getMedal(int player);
  // The cell of player's item row formatted as player 0's item row says;
  // an empty cell when the player's sheet is shorter.
  static eStringW cellText(int player, int row);

  // The pulse of blinking texts: 0..1, 36 frames.
  float pulse() const;
  // Sends the event to the owning actor.
  void event(const char* name);
  // The show state (the item's).
  int showState() const { return showPhase; }

  // ---- Fields ----
  int updateCount = 0;
  eRef<eMaterial> verticalBorderMtl, horizontalBorderMtl, boxMtl, boxMaskMtl, barMtl, backMtl, hallOfFameMtl,
      lowBattery1Mtl, lowBattery2Mtl, medalMtl[4], blackMtl, lightMtl;
  eRef<eUIButton> btnUp, btnDn, btnBack, btnScores, btnPlay;
  eRef<eCursor> cursor;
  float scrollPos = 0.0f;
  float fade = 0.0f;
  float boxOffsetX = 0.0f, titleOffsetY = 0.0f, heroOffsetX = 0.0f;
  float zoom = 1.0f;
  float animTime = 0.0f;
  bool fadeWithSlide = false, tableShowing = false, tableHiding = false, boxShowing = false, boxHiding = false,
       tableShown = false;
  eColoredText tutorialText;
  eStringW title, text;
  int lineCount = 0;
  float veilTime = 0.0f;
  bool veilOn = false, lightOn = false;

  // Script properties.
  bool useFonts = false;
  eString gameName;
  eString boxBmpName = "box.tga";
  eString boxMaskBmpName = "boxMask.tga";
  eString barBmpName = "bar.tga";
  eString backBmpName = "backgr.tga";
  eString hofTableBmpName;
  float quibPosX = 0.0f, quibPosY = -30.0f;
  float quibSizeX = 550.0f, quibSizeY = 512.0f;
  float barPosY = 374.0f, barHeight = 48.0f;
  float titlePosX = 260.0f, titlePosY = 380.0f;
  float titleSizeX = 220.0f, titleSizeY = 30.0f;
  float boxPosX = 155.0f, boxPosY = -30.0f;
  float boxSizeX = 440.0f, boxSizeY = 440.0f;
  float textPosX = 205.0f, textPosY = 130.0f;
  float textSizeX = 900.0f, textSizeY = 202.0f;
  float textMapH = 0.285f;
  float textMarginLeft = 190.0f, textMarginRight = 10.0f;
  float textScale = 0.6f;
  float fadeToBlackTime = 30.0f;
  float lightAppearStartTime = 30.0f, lightAppearFinishTime = 33.0f;
  float scrollSpeed = 0.02f;
  float btnScoresPosX = 340.0f, btnScoresPosY = 64.0f;
  float btnBackPosX = 235.0f, btnBackPosY = 58.0f;
  float btnPlayPosX = 490.0f, btnPlayPosY = 70.0f;
  float btnUpPosX = 540.0f, btnUpPosY = 294.0f;
  float btnDnPosX = 540.0f, btnDnPosY = 320.0f;
  float btnSize = 32.0f;
  float btnSensivity = 36.0f;
  float scrollBtnSize = 24.0f;

  bool nextPlayerMode = false, successMode = false;
  float clock = 0.0f;
  float blockTime = 0.0f;
  eRef<Actor> hero, dog;
  eEnvironment* environment = nullptr;  // not counted
  eRef<ePivot> stage;
  eRef<eObserver> viewCamera;  // the 3D view's camera
  ePoint3 dogPos{0, 0, 0};
  bool mpType3 = false;
  bool mpList = false;
  bool statisticsMode = false, success = false;
  float statTitleTime = 0.0f, statTableTime = 0.0f, hofTableTime = 0.0f;
  float frameStep = 1.0f;
  bool padWarning = false;
  int padWarningKind = 0;
  int warnedRemote = -1;
  float warningTime = 0.0f;
  bool asking = false;
  eStringW question, answers[3];
  int selectedAnswer = 0;
  bool answered = false;
  bool blendingOut = false;
  float blendOutTime = 0.0f;
  eNode* remoteNode = nullptr;   // not counted
  eNode* nunchukNode = nullptr;  // not counted
  eNode* cableNode = nullptr;    // not counted
  eSndEmiter* ambientEmitter = nullptr;  // not counted
  float batteryBlinkTime = 0.0f;
  bool hasNunchuk[2] = {false, false};
  int recheckCount[2] = {0, 0};
  bool padChecksOff = false;
  // The fanfare's two sounds, held through watchers that forget them when
  // the emitter deletes them (one-shots end by themselves).
  eRef<eSoundHandle> resultSoundL, resultSoundR;
  float resultSoundTime = 0.0f;
  bool dogShown = false;
  // What begin registered, withdrawn by end.
  bool askRegistered = false, padRegistered = false;

 private:
  // Stops and removes both sounds, then drops them.
  void stopResultSounds();
  // The root with its draw proxy out of the extra 2D group, and forgotten.
  void detachRoot();
  // Forgets both sounds; they play on to their end.
  void dropResultSounds();
};

extern u32 eMiniTutorial_ClassID;
