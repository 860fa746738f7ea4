// eDrawContext: the rendering state of the frame. One instance exists (the
// application makes it; the constructor publishes it as _Current). It owns the
// modelview stack, remembers the material, texture, texture transform,
// transform, environment and fog bound on GX so that unchanged state is not
// sent again, carries the frustum-cull state that drawing passes down, selects
// the nodes a pass visits and counts the frame's statistics.
//
// Frame: beginFrame(observer) → scene passes → endFrame. 2D overlays go
// between beginOrtho2D and endOrtho2D. Code that loads GX matrices itself
// calls dirtyTransform afterwards.
#pragma once
#include "engine/render/eMatrixStack.h"
#include "foundation/eBox.h"
#include "foundation/ePoint.h"
#include "foundation/eRefCounter.h"
#include "foundation/eSphere.h"
#include "foundation/platform/gle.h"
#include "sdk/gx/gx.h"

class eEnvironment;
class eFogEnv;
class eGeoSet;
class eMaterial;
class eMaterialState;
class eObserver;
class eTexTransform;
class eTexture;
class eTransform;
class eDrawContext;

// The frame's visibility mask: a node whose mask shares no bit with it is
// neither updated nor drawn by its group.
inline u32 theVisMask = 0xFFFFFFFF;

// One slot of instanced drawing by material; nothing fills it on this platform.
struct eMultiMatrix {
  eMatrix4 matrix;
  eMaterial* material;
  eGeoSet* geoSet;
  eEnvironment* environment;
  int count = 0;

  eMultiMatrix() { begin(nullptr, nullptr, nullptr); }
  void begin(eGeoSet* g, eMaterial* m, eEnvironment* e) { geoSet = g, material = m, environment = e; }
  void flush(eDrawContext*, bool) {}
};

class eDrawContext : public eRefCounter {
 public:
  // Cull results, also the cull state passed down a subtree.
  static constexpr u32 kCullOutside = 0;
  static constexpr u32 kCullInside = 0x40;  // descendants are not tested
  static constexpr u32 kCullGuard = 0x80;   // crossing the frustum inside the guard band
  static constexpr u32 kCullCrossing = 0xC0;
  static constexpr u32 kCullMask = 0xC0;

  static eDrawContext* _Current;
  // The texture when none has been bound: never a real texture, nor null.
  static eTexture* const kNoTexture;

  eDrawContext();
  ~eDrawContext() override;
  // A material, material state or texture being freed: the current context
  // stops holding it as the one it applied last (the next setMaterial binds
  // afresh, and a new object at the same address is not taken for it).
  static void forgetFreed(const void* freed);
  // Texture sampling set-up: the console's defaults serve as they are.
  void setTexParameters(int) {}

  // ---- Frame ----
  void beginFrame(eObserver* obs);
  // Fatal when the modelview stack is not back at its base.
  void endFrame();
  void resetStatistics();
  void printStats();
  void enableDepthTest() { depthWrite = true; }
  void disableDepthTest() { depthWrite = false; }
  void beginAmbient();
  void endAmbient() {}
  bool isA3DEnabled() const;
  // The next setMaterial binds again.
  void disableTexture() {
    texture = kNoTexture;
    mapIndex = -1;
  }
  void pushEnvironment(eEnvironment*& saved) { saved = environment; }
  void popEnvironment(eEnvironment* env) { environment = env; }
  void flushMultiMatrix(eEnvironment* env);

  // ---- Culling against the observer's planes, by the modelview top ----
  u32 vfBoxCull(const eBox3& box);
  u32 vfSphereCull(const eSphere& s);

  // ---- Transform and cull face ----
  void dirtyTransform() { loadedTransform = nullptr; }
  // Loads the modelview top into GX when the transform changed since the last load.
  void syncTransform();
  void setCullFace(int mode);
  void syncCullFace();
  void setInvertCullFaceSign(bool on) {
    invertCullFaceSign = on;
    syncCullFace();
  }

  // ---- GX material, texture-stage, ambient and opacity state ----
  void setMaterial(eMaterial* m, int mapIndex);
  // The flags setMaterial applies (eMaterial's flag bits) for a material's flag
  // byte (0 for none), whether a texture is bound and the map index: untextured
  // without a texture, an alpha-tested blend drawn opaque, an opaque map past
  // the first drawn blended (without its alpha test).
  static u32 resolveMaterialFlags(u32 flags, bool textured, int mapIndex);
  // Sends the GX state for the resolved flags f that differs from
  // materialFlags (and the alpha test again for another alpha reference of m).
  void applyMaterialFlags(u32 f, const eMaterial* m);
  void setMaterialState(eMaterialState* ms);
  void setGlobalAmbient(const ePoint4& c);
  // Multiplies the global opacity by f; returns the opacity to give popOpacity.
  float pushOpacity(float f);
  void popOpacity(float previous);
  void setNodeTransp(bool t);

  // ---- Fog, texture matrix and 2D projection ----
  void setFogEnv(eFogEnv* fog);
  void setTexTransform(eTexTransform* t);
  // Identity modelview and an orthographic projection; the context's fields are untouched.
  void beginOrtho2D(float left, float right, float bottom, float top);
  // Back to the 3D projection; the next 3D draw reloads its modelview.
  void endOrtho2D();

  // ---- Statistics and state ----
  int numTransformLoads = 0;
  int numMaterialCalls = 0;
  int numMaterialChanges = 0;
  int frameCount = 0;
  eMaterial* material = nullptr;  // not counted
  int mapIndex = -1;
  eTexture* texture = kNoTexture;
  u32 materialFlags = 0x30;
  float alphaRef = -1.0f;
  eMaterialState* materialState = nullptr;
  bool nodeTransp = false;
  bool depthWrite = true;
  bool invertCullFaceSign = false;
  int cullMode = GX_CULL_FRONT;
  eTransform* transform = nullptr;  // whose world matrix is on top of the stack
  eTransform* loadedTransform = nullptr;
  eEnvironment* environment = nullptr;
  eFogEnv* fogEnv = nullptr;
  u32 cullState = kCullCrossing;
  eObserver* observer = nullptr;
  u32 drawPassMask = 0x1 | 0x8 | 0x10000000;  // a child is drawn when it has all these flags
  float time = 0.0f;                          // scene time in frames of 1/30 s
  eTexTransform* texTransform = nullptr;
  int numMultiMatrices = 0;
  eMultiMatrix multiMatrices[1];
  eMatrixStack matrixStack;
  int numTriangles = 0;       // meshes (any transparency) and opaque particles
  int numTranspTriangles = 0;  // particles of another transparency mode
  int numPreparedSets = 0;     // particle sets filled for drawing
  int numVertices = 0;
  int numIndices = 0;
  int numVisibleObjects = 0;
};

// ---- Module state shared with the rest of the renderer ----
extern int eDrawContext_numTextureBinds, numTraversedEnvironments, numProcessedLights, numProcessedFogs;
extern int numLoadTransforms, numMultTransforms, numMultiLoadXform;  // printed, never increased
extern float eDrawContext_opacity;        // the global opacity, 1 at start
extern ePoint3 _GlobalFogColorTarget;     // fog-colour blend target of the light control
extern float _GlobalFogColorInterp;
extern bool _DepthMaskOn;
extern ePoint4 _GlobalAmb;                // the scene's ambient colour
extern GXColor _GlobalAmbAsCXColor;       // the summed, clamped ambient as bytes
extern GXColor _fogColor;                 // the colour of the applied fog
extern Mtx __LastTexTransform;            // the last non-identity texture matrix
extern bool isInOrthoNode;                // a 2D group is being drawn
extern const GXColor BLACK;

// Loads the modelview top as position matrix and its inverse transpose as
// normal matrix; loadedTransform is left alone.
void applyModelviewTop(eDrawContext* dc);

// ---- Texture-stage configuration ----
void ets_reconfigure();
void ets_setTexEnable(bool on);
void ets_setTlut32Mode(bool on);
void ets_setOccMode(bool on);
void ets_setOccColor(GXColor c);
void ets_setColorClipBugFix(bool on);
void ets_setGlobalAmbAndOpacity(GXColor c);
void ets_setOpacity(float o, eDrawContext* dc);
void ets_recomputeAmbient(eDrawContext* dc);
inline void ets_setVtxAlphaMode(bool) {}
void tevConfig_ccbugwa_to(GXTevStageID stage, GXTevRegID out);
// Both lit colour channels with the light mask.
void setColor0ChannelCtrl(u32 mask);
// The renderer's default GX state; main runs it once before drawing.
void drawInit();
// Issues the fog (or none) with the colour.
void setGXFog(eFogEnv* fog, GXColor colour);

// Stores fn as the depth compare function and sets the GX depth mode: test
// on, fn, writes as the current draw context's depth-write flag says.
// Returns the previous function.
u32 gleGetSetDepthFunc(u32 fn);
