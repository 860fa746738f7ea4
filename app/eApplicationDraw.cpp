// The application's draw: the players' views, the post-draw callbacks, the
// debug overlays and performance graphs, the frame statistics, and the
// waiting screen of a network client.
#include <algorithm>
#include <cmath>
#include <span>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/anim/eCtrl.h"
#include "engine/anim/eKey.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eObserver.h"
#include "engine/render/eTexture.h"
#include "engine/render/ngl.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eAxisList.h"
#include "engine/scene/geometry/eGeoSet.h"
#include "engine/scene/collision/eIsectAction.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/collision/eZone.h"
#include "foundation/eLang.h"
#include "foundation/platform/demoInit.h"
#include "foundation/platform/gle.h"
#include "script/runtime/Actor.h"
#include "script/runtime/State.h"

ePoint2 gwPadLeftStick, rwPadLeftStick, wwPadLeftStick, ywPadLeftStick;

namespace {

enum Curve { Y, B, G, R, P, W, T };
const ePoint3 kCurveColours[eApplication::kCurves] = {
    {1, 1, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
};
const ePoint3 kStickColours[eApplication::kSticks] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}};

// The graph modes by the toggle count of the backslash key, modulo 13.
constexpr int kGraphModes = 13, kScriptCounters = 9, kIsectCounters = 10;

// One curve of a counter mode: offset + counter × scale. A null counter is one
// this program does not keep; the curve plots the offset.
struct CounterCurve {
  Curve curve;
  const char* label;
  int* counter;
  float offset, scale;
};

// Counters the graphs show that this program does not keep: the string
// compares of the console's interpreter, and the hero intersection's own.
int* const kNotCounted = nullptr;

int actorCount;  // filled before the script counters are sampled

const CounterCurve kScriptCurves[] = {
    {Y, " 0 + State_enter_Count * 10.0", &State_enter_Count, 0.0f, 10.0f},
    {B, " 5 + State_findProp_Count / 10.0", &State_findProp_Count, 5.0f, 0.1f},
    {G, "15 + _streq_Count / 100.0", kNotCounted, 15.0f, 0.01f},
    {R, "25 + _strneq_Count / 100.0", kNotCounted, 25.0f, 0.01f},
    {P, "35 + eObject_SendCount / 2.0", &eObject_SendCount, 35.0f, 0.5f},
    {W, "50 + actors", &actorCount, 50.0f, 1.0f},
};
// The hero intersection's own counters come with it.
const CounterCurve kIsectCurves[] = {
    {W, "iterateColliders ", &eIsectAction_iterateColliders, 0.0f, 1.0f},
    {Y, "1 + d iterateColliders*10 ", kNotCounted, 1.0f, 10.0f},
    {R, "10+d isectMesh", kNotCounted, 10.0f, 1.0f},
    {G, "20+d isectCylNode*5", kNotCounted, 20.0f, 5.0f},
    {B, "30+d isectSphNode/5", kNotCounted, 30.0f, 0.2f},
    {P, "eAABBCoord_swap_callCount", &eAABBCoord_swap_callCount, 0.0f, 1.0f / 60.0f},
};

struct UserCurve {
  const char* const* name;
  float* data;
};
const UserCurve kUserCurves[eApplication::kCurves] = {
    {&userYName, &userYData}, {&userBName, &userBData}, {&userGName, &userGData}, {&userRName, &userRData},
    {&userPName, &userPData}, {&userWName, &userWData}, {&userTName, &userTData},
};

}  // namespace

// ---- Texts ----

eString animSpeedText(float animSpeed) {
  if (animSpeed * std::floor(1.0f / animSpeed) == 1.0f)
    return eString::printf("AnimSpeed x 1/%i", static_cast<int>(1.0f / animSpeed));
  if (std::floor(animSpeed) / animSpeed == 1.0f) return eString::printf("AnimSpeed x %i", static_cast<int>(animSpeed));
  return eString::printf("AnimSpeed x %6.2f", animSpeed);
}

const char* stripificationGrade(float ratio) {
  if (ratio < 1.0f) return "<someting is wrong>";
  if (ratio < 1.05f) return "excelent";
  if (ratio < 1.2f) return "good";
  if (ratio < 1.5f) return "normal";
  return "lame";
}

// ---- Draw ----

void eApplication::draw() {
  if (theNetMgr._firstClient == 0 && theMPGame.isMPServer()) return;
  if (showConnectingInfo()) return;
  if (theNetMgr.isClientWaiting()) {
    gleClear3f(0.0f, 0.0f, 0.0f);
    return;
  }
  const u64 start = timerStart();
  theMPGame.draw(drawContext, scene);
  runPostDrawCallbacks(drawContext);
  drawTextOverlays(drawContext);
  lastDrawTime = timerStop(start);
}

void eApplication::drawTextOverlays(eDrawContext* dc) {
  const int f = egetKeyToggleCount('F') % 4;
  if (f & 1) drawFPS(dc);
  if (f == 3) {
    dc->printStats();
    const struct {
      const char* text;
      int count;
    } lines[] = {
        {"     Zone::IC: %i", eZone::_InstanceCount},       {"  Texture::IC: %i", eTexture::_InstanceCount},
        {"   Bitmap::IC: %i", eBitmap::_InstanceCount},     {" Material::IC: %i", eMaterial::_InstanceCount},
        {"   Object::IC: %i", eObject::_InstanceCount},     {" CtrlBase::IC: %i", eCtrlBase::_InstanceCount},
        {"  KeyBase::IC: %i", eKeyBase::_InstanceCount},    {"     Node::IC: %i", eNode::_InstanceCount},
        {"    Group::IC: %i", eGroup::_InstanceCount},      {"Transform::IC: %i", eTransform::_InstanceCount},
        {"    Actor::IC: %i", Actor::_InstanceCount},       {"    ALBox::IC: %i", eALBox::_InstanceCount},
        {"   GeoSet::IC: %i", eGeoSet::_InstanceCount},     {"  TriMesh::IC: %i", eTriMesh::_InstanceCount},
        {"   Gadget::IC: %i", Gadget::_InstanceCount},
    };
    int y = 340;
    for (const auto& line : lines) {
      glePrintf(0, static_cast<float>(y), line.text, line.count);
      y -= 20;
    }
  }
  if (f == 2 && dc->numTriangles + dc->numTranspTriangles > 0) {
    const int tris = dc->numTriangles, h = gleWindowHeight();
    const float ratio = static_cast<float>(std::max(dc->numVertices, dc->numIndices)) / static_cast<float>(tris);
    glePrintf(10, h - 20, "         # triangles:%4i,%03i", tris / 1000, tris % 1000);
    glePrintf(10, h - 50, "          # vertices:%4i,%03i", dc->numVertices / 1000, dc->numVertices % 1000);
    glePrintf(10, h - 70, "           # indices:%4i,%03i", dc->numIndices / 1000, dc->numIndices % 1000);
    glePrintf(10, h - 90, "           # objects:%4i", dc->numVisibleObjects);
    glePrintf(10, h - 110, "     # texture binds:%4i", eDrawContext_numTextureBinds);
    glePrintf(10, h - 140, "stripification (i:t):%7.2f %s", ratio, stripificationGrade(ratio));
    glePrintf(10, h - 170, "triangles per object:%7.2f",
              dc->numVisibleObjects ? static_cast<float>(tris) / static_cast<float>(dc->numVisibleObjects) : 0.0f);
    glePrintf(10, h - 200, "  average frame rate:%7.2f", avgFPS);
  }
  if (animSpeed != 1.0f) glePrintf(0, 30, "%s", *animSpeedText(animSpeed));
  if (observer) observer->drawStats(0, 80);
  // The texture-cache view ('T') shows nothing on this console.
}

// ---- Frame statistics ----

void eApplication::resetFPS() {
  minFPS = 999.0f;
  maxFPS = 0.0f;
  avgFPS = 0.0f;
  fpsFrames = 0;
  fpsSecondStart = 0.0f;
  fpsTotalTime = 0.0f;
  graphIndex = 0;
}

void eApplication::updateFPS(float dt) {
  if (freezeMask == 0) {
    const int at = graphIndex % kGraphSamples;
    const int mode = egetKeyToggleCount('\\') % kGraphModes;
    for (Curve& c : curves) {
      c.samples[at] = 0.0f;
      c.label = nullptr;
    }
    auto sample = [&](int curve, const char* label, float value) {
      curves[curve].samples[at] = value;
      curves[curve].label = label;
    };
    auto counters = [&](std::span<const CounterCurve> table) {
      for (const CounterCurve& c : table) {
        sample(c.curve, c.label, c.offset + (c.counter ? static_cast<float>(*c.counter) * c.scale : 0.0f));
        if (c.counter) *c.counter = 0;
      }
    };
    if (mode == 0) {
      sample(Y, "fps", (1.0f / dt) * (1.0f + 60.0f * lastVSyncTime));
      sample(W, "camera", 5000.0f * lastObserverTime);
      sample(B, "draw", 5000.0f * lastDrawTime);
      sample(G, "update", 5000.0f * (lastUpdateTime - lastObserverTime));
      sample(T, "vu1", 5000.0f * lastVU1Time);
      lastUpdateTime = 0.0f;
    } else if (mode == kScriptCounters) {
      actorCount = theActors.length();
      counters(kScriptCurves);
    } else if (mode == kIsectCounters) {
      counters(kIsectCurves);
    } else {
      for (int i = 0; i < kCurves; ++i) {
        sample(i, *kUserCurves[i].name, *kUserCurves[i].data);
        if (deadFrames == 0) *kUserCurves[i].data = 0.0f;
      }
    }
    const ePoint2* pads[kSticks] = {&gwPadLeftStick, &rwPadLeftStick, &wwPadLeftStick, &ywPadLeftStick};
    for (int s = 0; s < kSticks; ++s) sticks[s][graphIndex % kStickSamples] = *pads[s];
    ++graphIndex;
  }
  ++fpsFrames;
  fpsTotalTime += dt;
  minFPS = std::min(minFPS, 1.0f / dt);
  maxFPS = std::max(maxFPS, 1.0f / dt);
  if (fpsTotalTime - fpsSecondStart > 1.0f) {
    avgFPS = static_cast<float>(fpsFrames) / (fpsTotalTime - fpsSecondStart);
    fpsFrames = 0;
    fpsSecondStart = fpsTotalTime;
    ++fpsSeconds;
  }
}

// ---- Performance graphs ----

namespace {

constexpr float kGraphLeft = 20.0f;  // the frame's left edge in the 640 × 480 view

// The graphs' base line: 40 below the top of the view, less the graph's height.
float graphBase(float scale) { return 480.0f - 40.0f - 100.0f * scale; }

void line(const ePoint3& colour, float x0, float y0, float x1, float y1) {
  glBegin(GX_LINES);
  glColor3f(colour.x, colour.y, colour.z);
  glVertex3f(x0, y0, 0.0f);
  glVertex3f(x1, y1, 0.0f);
  glEnd();
}

}  // namespace

void eApplication::drawFPS(eDrawContext* dc) {
  if (egetKeyToggleCount('F') % 4 == 3) {
    const int tris = dc->numTriangles + dc->numTranspTriangles;
    const float transparent = tris > 0 ? 100.0f * static_cast<float>(dc->numTranspTriangles) / tris : 0.0f;
    glePrintf(0, 4, "Time: %6.2f || %6.2f | %10.6f mtps  | [tpf: %8i %6.2f%% transparent] ", sceneOuterTime(scene),
              avgFPS, static_cast<float>(tris) * avgFPS / 1000000.0f, tris, transparent);
  }
  if (graphIndex > 0 && !eisKeyToggled('d')) {
    dc->beginOrtho2D(0.0f, 640.0f, 0.0f, 480.0f);
    dc->setMaterial(nullptr, 0);
    const float scale = eisKeyToggled('M') ? 4.0f : 1.0f;
    const float base = graphBase(scale);
    const ePoint3 white(1, 1, 1), green(0, 1, 0);
    const float left = kGraphLeft, right = kGraphLeft + kGraphSamples, top = base + 100.0f * scale;
    line(white, left, base, right, base);
    line(white, right, base, right, top);
    line(white, right, top, left, top);
    line(white, left, top, left, base);
    for (int x = 0; x <= kGraphSamples; x += 10) line(green, left + x, base, left + x, base + 5.0f);
    for (int i = 0; i < kCurves; ++i) drawPerformanceCurve(curves[i].samples, scale, kCurveColours[i], curves[i].label);
    dc->endOrtho2D();
  }
  // The sticks' curves are drawn whether or not the graphs are.
  if (eisKeyToggled('#')) {
    dc->beginOrtho2D(0.0f, 640.0f, 0.0f, 480.0f);
    dc->setMaterial(nullptr, 0);
    for (int s = 0; s < kSticks; ++s) drawRadialCurve(sticks[s], kStickColours[s]);
    dc->endOrtho2D();
  }
}

void eApplication::drawPerformanceCurve(const float* samples, float scale, const ePoint3& colour, const char* label) {
  const int n = std::min(graphIndex, kGraphSamples);
  const float base = graphBase(scale);
  glBegin(GX_LINESTRIP);
  glColor3f(colour.x, colour.y, colour.z);
  float lo = 0.0f, hi = 0.0f, last = 0.0f;
  for (int k = 0; k < n; ++k) {
    const float v = samples[(graphIndex - n + k) % kGraphSamples];
    lo = k ? std::min(lo, v) : v;
    hi = k ? std::max(hi, v) : v;
    last = base + std::min(v, 100.0f) * scale;
    glVertex3f(kGraphLeft + static_cast<float>(k), last, 0.0f);
  }
  glEnd();
  if (label && eisKeyToggled('E')) {
    if (egetKeyToggleCount('E') & 2)
      glePrintf(kGraphLeft + n, last, "%s - min: %7.3f, max: %7.3f, err: %e", label, lo, hi, hi - lo);
    else
      glePrintf(kGraphLeft + n, last, "%s", label);
  }
}

void eApplication::drawRadialCurve(const ePoint2* samples, const ePoint3& colour) {
  constexpr float cx = 300.0f, cy = 240.0f, r = 100.0f;
  const ePoint3 grey(0.5f, 0.5f, 0.5f);
  line(grey, cx - r, cy, cx + r, cy);
  line(grey, cx, cy - r, cx, cy + r);
  for (float m = -r; m <= r; m += r / 4) {
    line(grey, cx + m, cy - 3.0f, cx + m, cy + 3.0f);
    line(grey, cx - 3.0f, cy + m, cx + 3.0f, cy + m);
  }
  const int n = std::min(graphIndex, kStickSamples);
  glBegin(GX_LINESTRIP);
  glColor3f(colour.x, colour.y, colour.z);
  for (int k = 0; k < n; ++k) {
    const ePoint2& p = samples[(graphIndex - n + k) % kStickSamples];
    glVertex3f(cx + r * p.x, cy + r * p.y, 0.0f);
  }
  glEnd();
}

// ---- The waiting screen ----

bool eApplication::showConnectingInfo() {
  const bool waiting =
      theNetMgr.isClient() && theNetMgr._sv._frameAck <= theNetMgr._levelFrameID;
  if (!waiting && !(showMessageTimer > 2.0f && showMessageTimer < 7.0f)) {
    showMessageTimer = 0.0f;
    return false;
  }
  gleClear3f(0.0f, 0.0f, 0.0f);
  showMessageTimer += eApplication_tick_delta;
  if (showMessageTimer <= 2.0f) return true;
  eDrawContext* dc = drawContext;
  if (observer) dc->beginFrame(observer);
  dc->beginOrtho2D(0.0f, ORTHO_W, ORTHO_H, 0.0f);
  const eDefaultFontLink& font = defaultFontLink();
  font.select(dc);
  eStringW text = theLang.convert("mp_waiting_for_server");
  connectionDotsTimer += eApplication_tick_delta;
  if (connectionDotsTimer > 0.5f) {
    connectionDotsTimer = 0.0f;
    connectionDots = (connectionDots + 1) % 4;
  }
  for (int i = 0; i < connectionDots; ++i) text += u'.';
  const float w = font.width(text, 0.6f);
  const float x = (ORTHO_W - w) / 2.0f, y = ORTHO_H / 2.0f - 10.0f;
  font.draw(text, x + 1.0f, y + 1.0f, 1.0f, 3, ePoint4(0, 0, 0, 1));
  font.draw(text, x, y, 1.0f, 3, ePoint4(1, 1, 1, 1));
  dc->endOrtho2D();
  if (observer) dc->endFrame();
  return true;
}
