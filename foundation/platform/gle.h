// The engine's window layer on the console: the frame clear and swap, the
// frame-rate divider, screen-size queries, projections and the virtual 2D
// screen (ORTHO_W × ORTHO_H) that all 2D drawing is laid out in. The desktop
// build's window and full-screen-effect calls exist here as empty functions.
#pragma once
#include "foundation/eMatrix.h"
#include "foundation/ePoint.h"
#include "sdk/gx/gx.h"

extern float ASPECT_RATIO;  // 4/3 unless set
extern float ORTHO_H;       // 448
extern float ORTHO_W;       // 448 × ASPECT_RATIO

extern GXColor _PrevBGColor;  // the last copy-clear colour sent
extern u32 _CurrentDepthFn;   // GX compare function, GX_LEQUAL at start
extern eMatrix4 _projection;  // the last projection, in the engine's column layout

// ---- Frame ------------------------------------------------------------------
// Clears with the colour (alpha 127); the copy-clear colour is only sent, and
// the frame buffer only cleared, when it differs from the last one.
void gleClear3f(float r, float g, float b);
// Ends the frame: the display copy, the swap, then any reset request.
void gleFlip();
void gleSetTVFramerateDivider(int divider);

// ---- The main loop ------------------------------------------------------------
extern bool _DoLoop;     // the main loop runs while set
extern u64 _prevTicks;   // OS time of the previous frame
void gleClose();         // ends the main loop
void gleRestartTime();   // the next frame's time counts from now
// Seconds since the previous frame, clamped to 0.0001 … 1/15; moves the mark.
float gleFrameTime();
u64 timerStart();
float timerStop(u64 start);

// ---- Queries and helpers ---------------------------------------------------------
int gleWindowWidth();
int gleWindowHeight();
float gleWindowAspect();
void* gleWindowHandle();
void setAspectRatio(float aspect);
// Load the projection into GX and return it transposed (also kept in _projection).
eMatrix4 gleSetupPerspProjection(float fovY, float aspect, float nearZ, float farZ);
eMatrix4 gleSetupOrthoProjection(float top, float bottom, float left, float right, float nearZ, float farZ);
void gleClearDepthBuffer();

// Debug shapes in the current transform. The vertices carry positions only
// (direct F32 in GX_VTXFMT0, which these set up), so their colour is the colour
// channel's material colour.
// A cube of edge `size` around `center` as six primitives of four vertices,
// faces from the last to the first. Corners 0 to 7 are (∓, ∓, ∓) by x, y, z:
// (-,-,-) (-,-,+) (-,+,+) (-,+,-) (+,-,-) (+,-,+) (+,+,+) (+,+,-).
void drawBox(float size, GXPrimitive primitive, const ePoint3& center);
// The sphere is drawn as a cube of edge `radius` (quads); the flag is not used.
void gleSphere(const ePoint3& center, float radius, bool solid);

// Colours: 255 × each component truncated; toGXColor keeps the low byte of
// values outside 0 … 1, toGXColor01 clamps them first (NaN becomes 0).
GXColor toGXColor(const ePoint3& c);
GXColor toGXColor(const ePoint4& c);
GXColor toGXColor01(const ePoint4& c);

// Told when the program's window loses and regains the input focus.
class eFocusCallback {
 public:
  virtual void onFocusLost() {}
  virtual void onFocusRestored() {}

 protected:
  ~eFocusCallback() = default;
};

// The callback run once a frame after anti-aliasing (processFSSprite). A
// gadget sets it while it runs and clears it with null (a switch at run time,
// not a link set at program start); without one processFSSprite does nothing.
// The full-screen sprite (fx) is the one that sets it.
using PostAACallback = void (*)();
void gleSetPostAACallback(PostAACallback callback);
void processFSSprite();

// Empty on this platform.
inline void gleShowWindow(bool) {}
inline void gleSetFSMBAlphaCtrl(void*) {}
inline void gleSetFocusCallback(eFocusCallback*) {}  // nothing is ever told
inline void pglApplyFullScreenEffects() {}
inline void gleSetFSGlowFilterCtrl(void*) {}
inline void gleSetCurrentFSMeshFX(void*) {}
inline void enablePrjTexGen() {}
inline void disablePrjTexGen() {}
inline void glutBitmapTextXY(float, float, const char*) {}
inline void gleBox(const ePoint3&, const ePoint3&) {}
inline void gleArrow(const ePoint3&, const ePoint3&) {}
inline void gleLine(const ePoint3&, const ePoint3&) {}

// ---- Developer output ----------------------------------------------------------
// Texts are accepted and go nowhere on this platform.
void glePrintf(float x, float y, const char* format, ...) __attribute__((format(printf, 3, 4)));
void gleText(float x, float y, const char* text);

// The user curves of the performance graph, in the order Y, B, G, R, P, W, T:
// a label and one sample a frame each, published by any layer and read by the
// application each frame.
extern const char* userYName;
extern const char* userBName;
extern const char* userGName;
extern const char* userRName;
extern const char* userPName;
extern const char* userWName;
extern const char* userTName;
extern float userYData, userBData, userGData, userRData, userPData, userWData, userTData;
