// eApplication: the engine's application, the object main's loop drives.
// Exactly one exists at a time (the game's application classes derive from
// it); the constructor publishes it as eApplication::_Current.
//
// Every frame: beginFrame, preTick, tick(dt), postTick (frame() runs the same
// for drivers that call it). A tick clears the frame, draws the state the previous tick
// left (the players' views, then the post-draw callbacks and the overlays),
// reads the input, and then, unless frozen or in a dead frame, advances the
// scene by the clock's step × slowRate × animSpeed in equal update substeps
// of at most 1/14.9 s, between the network manager's pre- and post-update.
// Scene, animation and script time count in frames of 1/30 s. A scene that has
// never been updated (simTime 0) gets one update of 1/60 s before it is
// first drawn.
//
// Start-up: parseOptions (the application's own table, then every registered
// class through a "parseOption" message), then init (language, camera,
// network manager). Scenes come from load(path, ...); "levels/empty.ar" is
// built in code.
//
//   eApplication* app = new eApplication;
//   app->parseOptions(argc, argv);
//   app->init();
//   app->load("levels/empty.ar", false, 0xFFFFFFFF, true);
//   for (;;) app->frame(dt);
#pragma once

#include "app/ePostDrawCallback.h"
#include "engine/scene/eKeyToggles.h"
#include "foundation/eArray.h"
#include "foundation/eLinkTable.h"
#include "foundation/eObject.h"
#include "foundation/ePoint.h"
#include "foundation/eRef.h"
#include "foundation/eStringW.h"
#include "foundation/platform/gle.h"
#include "sdk/types.h"

class eDrawContext;
class eGroup;
class eNode;
class eObserver;
class eScene;
namespace host {
struct OptionTable;
}

// The default font, which lives with the menus: start-up creates it and the
// waiting screen writes with it. Set whole by the user interface; until then
// there is no font and no text is drawn.
//   create  the default fonts, read from the disc when fromDisc is set
//   select  binds the font's material on the draw context
//   width   the width of the text at the scale, in 2D-frame units
//   draw    draws the text at (x, y) of the 2D frame: centring code 0 centres
//           it horizontally, any other starts it at x; colour (r, g, b, alpha)
struct eDefaultFontLink {
  void (*create)(bool fromDisc) = [](bool) {};
  void (*select)(eDrawContext* dc) = [](eDrawContext*) {};
  float (*width)(const eStringW& text, float scale) = [](const eStringW&, float) { return 0.0f; };
  void (*draw)(const eStringW& text, float x, float y, float scale, int centring, const ePoint4& colour) =
      [](const eStringW&, float, float, float, int, const ePoint4&) {};
};
const eDefaultFontLink& defaultFontLink();
void setDefaultFontLink(const eDefaultFontLink& link);
E_LINK_TABLE(eDefaultFontLink, defaultFontLink, setDefaultFontLink,
             E_SLOT(create),
             E_SLOT(select),
             E_SLOT(width),
             E_SLOT(draw));

class eApplication : public eObject {
 public:
  static constexpr u32 kUserFreeze = 4;  // the freeze bit of setUserFreeze
  static constexpr int kGraphSamples = 200, kStickSamples = 50, kCurves = 7, kSticks = 4;

  eApplication();
  ~eApplication() override;
  static int handler(eObject* self, eMsg* msg);
  int vhandler(eMsg* msg) override { return handler(this, msg); }

  // ---- Virtual operations, in this order ----
  // A new camera "$observer" at the origin, the scene's last child, with the
  // default settings; the old one leaves its parent.
  virtual void createObserver();
  virtual void onKey(int /*key*/) {}
  // Mouse camera controls; they steer the camera of every viewport of
  // theMPGame that has no controller.
  virtual void onPassiveMouseMove(int x, int y);
  virtual void onMouseWheel(int delta);
  virtual void onMouseMove(int x, int y);
  virtual void onMouseDown(int button, int x, int y);
  virtual void onMouseUp(int button, int x, int y);
  // One draw of the C library's random sequence, beginFrame, then preTick,
  // tick, postTick.
  virtual void frame(float dt);
  // Stamps the frame's start (_StartFrameUS) and answers dt clamped to
  // 0.0001 … 1/15 (1/30 while writing a demo as pictures); main's loop
  // begins each frame with it too.
  float beginFrame(float dt);
  virtual void postFrame() {}
  // Every playing voice is marked for a parameter update.
  virtual void preTick();
  virtual void tick(float dt);
  // The voices of paused emitters follow, then the frame ends (gleFlip).
  virtual void postTick();
  virtual void postWindowOpen();
  virtual void preWindowClose();
  // Compiles the scene for drawing (compileScene): vertex colours,
  // materials uploaded, display lists.
  virtual void preMainLoop();
  // A tick's update: the scene advanced by dt (seconds, already scaled by
  // slowRate) × animSpeed in equal substeps, between the network manager's
  // pre- and post-update.
  void advance(float dt);
  // One substep; step and time in seconds.
  virtual void update(float step, float time);
  virtual void draw();
  virtual void quickLoad();
  virtual void quickSave();
  virtual eObserver* getObserver();
  // The engine's option table: true when the option is the engine's.
  virtual bool parseOption(const eString& option);
  // The options parseOption claims, for "--help" and its check.
  static const host::OptionTable& optionTable();
  virtual void parseOptions(int argc, char** argv);
  virtual bool init();
  virtual void restartMinigame();
  virtual void restartScene();
  virtual eString getConfigName() { return eString(); }
  virtual void loadScene(const char* path);
  virtual void displayLoadingScreen() {}

  // ---- Scenes and the camera ----
  // Releases the scene, loads the new one (loadScene), then its proxies
  // (none with "-noproxy").
  void load(const char* path, bool ignored, u32 proxyMask, bool proxyFlag);
  void defaultObserver();
  void defaultOrthoObserver();
  // Every geometry below root drops its display list and unloads its material.
  void unloadMaterials(eNode* root);
  eScene* getScene() const { return scene; }

  // ---- Freezing, slow motion, dead frames ----
  void setFrozenMask(u32 mask) { freezeMask = mask; }
  void enableFreezeBit(u32 bits) { freezeMask |= bits; }
  void disableFreezeBit(u32 bits) { freezeMask &= ~bits; }
  void setUserFreeze(bool on) { on ? enableFreezeBit(kUserFreeze) : disableFreezeBit(kUserFreeze); }
  void setSlowRate(float rate) { slowRate = rate; }
  void setNumDeadFrames(int n) { deadFrames = n; }

  // ---- Post-draw callbacks ----
  // Appended; run in order after every draw.
  void addPostDrawCallback(ePostDrawCallback* cb) { postDrawCallbacks.add(cb); }
  // The first entry equal to cb leaves the list (an empty list frees its
  // storage); an absent one changes nothing. Safe from inside postDraw: the
  // entries after the removed one still run once this frame, a removed one
  // that has not run yet does not.
  void removePostDrawCallback(ePostDrawCallback* cb);

  // ---- Frame statistics and overlays ----
  void resetFPS();
  // One frame of statistics for the unscaled step (graph samples unless frozen).
  void updateFPS(float dt);
  // The performance graphs and the stick curves (and the time line with 'F' at 3).
  void drawFPS(eDrawContext* dc);
  void drawPerformanceCurve(const float* samples, float scale, const ePoint3& colour, const char* label);
  void drawRadialCurve(const ePoint2* samples, const ePoint3& colour);
  // The waiting screen of a network client not yet in step; true when it
  // drew (then nothing else is drawn this frame).
  bool showConnectingInfo();

  eRef<eObserver> observer;
  eRef<eDrawContext> drawContext;
  eRef<eScene> scene;
  float animSpeed = 1.0f;
  bool noProxy = false;
  eArray<ePostDrawCallback*> postDrawCallbacks;
  float minFPS = 999.0f;
  float maxFPS = 0.0f;
  float avgFPS = 0.0f;
  int fpsFrames = 0;
  float fpsSecondStart = 0.0f;
  float fpsTotalTime = 0.0f;
  int graphIndex = 0;
  float simTime = 0.0f;
  float substep = 0.0f;
  u32 mouseButtons = 0;
  int mouseY = 0, mouseX = 0;
  int passiveMouseX = -1000, passiveMouseY = -1000;
  u32 freezeMask = 0;
  float slowRate = 1.0f;
  int deadFrames = 0;
  int fpsSeconds = 0;

  // The performance graph store: curves Y, B, G, R, P, W, T.
  struct Curve {
    float samples[kGraphSamples] = {};
    const char* label = nullptr;
  };
  Curve curves[kCurves];
  ePoint2 sticks[kSticks][kStickSamples] = {};

  // The waiting screen.
  float showMessageTimer = 0.0f;

  int connectionDots = 0;
  float connectionDotsTimer = 0.0f;

  static eApplication* _Current;
  static int _InstanceCount;
  // The debug key toggles (eisKeyToggled, egetKeyToggleCount, esetKeyToggleCount).
  static eKeyToggles::Table _KeyToggleCount;

 private:
  void runPostDrawCallbacks(eDrawContext* dc);
  void drawTextOverlays(eDrawContext* dc);
  int postDrawCursor = -1;  // the entry running while the callbacks run
};

// The scaled step of the current tick, in seconds.
extern float eApplication_tick_delta;
// The fixed debug step in frames of 1/30 s ("-fdt="); 0: off.
extern float eApplication_fdt;
// "-write": every frame steps exactly 1/30 s.
extern bool _writeDemoAsBitmaps;
// Hardware time in microseconds at the start of the last frame (beginFrame).
extern u64 _StartFrameUS;
// Seconds of the last tick's update substeps and of the last draw.
extern float lastUpdateTime, lastDrawTime;

// The user curves of the performance graph (userYName/userYData ...) are
// declared with the developer texts in foundation/platform/gle.h.
// The sticks the graph's radial curves record.
extern ePoint2 gwPadLeftStick, rwPadLeftStick, wwPadLeftStick, ywPadLeftStick;

// ---- What the overlays print, as text ----
// "AnimSpeed x 4", "AnimSpeed x 1/4" or "AnimSpeed x   1.50".
eString animSpeedText(float animSpeed);
// The grade of the stripification ratio (vertices or indices per triangle).
const char* stripificationGrade(float ratio);
