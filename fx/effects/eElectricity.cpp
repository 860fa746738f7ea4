#include "fx/effects/eElectricity.h"

#include <cmath>

#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/angleUnits.h"
#include "foundation/eRnd.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"

E_REGISTER(eElectricity, Gadget, 0x3B3E6942);
E_REGISTER(eElectricityModyfier, eModifier, 0x301022);

float eElectricityModyfier::perlinNoiseLookUp[kLookUp];

namespace {

constexpr int kStrips = 4;

// The lattice value of k in [−1, 1), from a 32-bit hash (wrapping arithmetic).
float latticeNoise(int k) {
  const u32 v = static_cast<u32>(k) ^ (static_cast<u32>(k) << 13);
  const u32 h = (v * (v * v * 15731u + 789221u) + 1376312589u) & 0x7FFFFFFFu;
  return 1.0f - static_cast<float>(h) / 1073741824.0f;
}

float smoothed(int k) { return latticeNoise(k) / 2 + latticeNoise(k - 1) / 4 + latticeNoise(k + 1) / 4; }

ePoint3 xyz(const ePoint4& p) { return {p.x, p.y, p.z}; }

}  // namespace

// ---- Modifier ----

float eElectricityModyfier::perlinNoise(float x) {
  float sum = 0.0f, amplitude = 1.0f, frequency = 1.0f;
  for (int i = 0; i < 6; ++i) {
    const float y = x * frequency;
    const int m = static_cast<int>(y);
    const float f = y - static_cast<float>(m);
    sum += amplitude * (smoothed(m) * (1.0f - f) + smoothed(m + 1) * f);
    octaveIndex = m;
    octaveFraction = f;
    amplitude *= 0.6f;
    frequency *= 2.0f;
  }
  return sum;
}

float eElectricityModyfier::fastPerlinNoise(float x) { return perlinNoiseLookUp[static_cast<int>(x) % kLookUp]; }

eGeoSet* eElectricityModyfier::createGeoSet(int n, int strips) {
  eGeoSet* gs = new eGeoSet;
  const int total = strips * 2 * n;
  gs->setVertexCount(total);
  gs->setNumTexCoordArrays(1);
  gs->beginEdit(eGeoSet::kPoints | eGeoSet::kTexCoords | eGeoSet::kColors);
  gs->setPointArray(new e3fXArray(total));
  gs->setTexCoordArray(0, new eGeoArray<ePoint2>(total));
  gs->setColorArray(new eGeoArray<eRGBAColor>(total));
  for (int k = 0; k < total; ++k) gs->getPointArray()->data[k] = ePoint3(0, 0, 0);
  auto* lengths = new eGeoArray<u16>(strips);
  for (int s = 0; s < strips; ++s) lengths->data[s] = static_cast<u16>(2 * n);
  gs->setStripArray(lengths);
  gs->endEdit();
  return gs;
}

void eElectricityModyfier::setUp(eTriMesh* m, int n, ePoint4* pts, float amp, float w, ePoint4 a, ePoint4 b,
                                 int strips) {
  eGeoSet* gs = createGeoSet(n, strips);
  gs->addFlags(eGeoSet::kOwnVertices);
  m->setGeoSet(gs);
  m->setModifier(this);
  mesh = m;
  points = pts;
  count = n;
  amplitude = amp;
  width = w;
  start = a;
  end = b;
  timeOffset = 1000.0f * eRnd::ranf();
  for (int s = 0; s < strips; ++s)
    for (int k = 0; k < 2 * n; ++k) {
      const int v = 2 * n * s + k;
      gs->getTexCoordArray(0)->data[v] =
          ePoint2(0.99f * 4.0f * static_cast<float>(k) / static_cast<float>(n), 0.99f * static_cast<float>(k % 2));
      gs->getColorArray()->data[v] = {153, 153, 153, 255};
    }
  for (int i = 0; i < kLookUp; ++i) perlinNoiseLookUp[i] = perlinNoise(static_cast<float>(i));
}

void eElectricityModyfier::evalState(eGeoSet* gs) { evalAt(gs, sceneOuterTime(eScene::current())); }

void eElectricityModyfier::evalAt(eGeoSet* gs, float sceneTime) {
  const int n = count;
  e3fXArray* pts = gs->getPointArray();
  if (n <= 0 || !pts || pts->count < kStrips * 2 * n) return;
  const float step = 1.0f / static_cast<float>(n + 1);
  const float time = sceneTime + timeOffset;
  const ePoint3 A = xyz(start), B = xyz(end);
  float o = 2.0f * fastPerlinNoise(time) / static_cast<float>(n);
  for (int j = 0; j < n; ++j) {
    const float t = static_cast<float>(j) * step, t1 = static_cast<float>(j + 1) * step;
    ePoint3 C = A * (1.0f - t) + B * t, N = A * (1.0f - t1) + B * t1;
    ePoint3 V1(width, 0, 0), V2(0, width, 0);
    if (j == 0 || j == n - 1) {
      V1 = V1 * 0.3f;
      V2 = V2 * 0.3f;
    } else {
      const float arc = std::sin(static_cast<float>(unitsOfRadians(3.14f * t1)) * kRadiansPerUnit);
      const float o1 = amplitude * arc * fastPerlinNoise(time + 32.0f * static_cast<float>(j + 1));
      N = ePoint3(C.x - 0.5f * o, C.y - 0.6f * o1, C.z);
      C = ePoint3(C.x + 0.5f * o1, C.y + o, C.z);
      o = o1;
    }
    const ePoint3 out[kStrips][2] = {
        {C + V2, C - V2}, {C + V1, C - V1}, {N + V2 * 0.8f, N - V2 * 0.8f}, {N + V1 * 0.8f, N - V1 * 0.8f}};
    for (int s = 0; s < kStrips; ++s) {
      pts->data[2 * n * s + 2 * j] = out[s][0];
      pts->data[2 * n * s + 2 * j + 1] = out[s][1];
    }
  }
}

// ---- Gadget ----

E_FEATURES(kElectricityFeatures)
  E_BPROP("alwaysActive", eElectricity, alwaysActive, false),
  E_BPROP("emitSound", eElectricity, emitSound, false),
  E_IPROP("numSegments", eElectricity, numSegments, 8),
  E_FPROP("minX", eElectricity, minX, 0.0f),
  E_FPROP("minY", eElectricity, minY, 0.0f),
  E_FPROP("minZ", eElectricity, minZ, 0.0f),
  E_FPROP("maxX", eElectricity, maxX, 0.0f),
  E_FPROP("maxY", eElectricity, maxY, 0.0f),
  E_FPROP("maxZ", eElectricity, maxZ, 0.0f),
  E_FPROP("preDelay", eElectricity, preDelay, 0.0f),
  E_IPROP("blendMode", eElectricity, blendMode, 2),
  E_ICONST("MATERIAL_OPAQUE", eElectricity::MATERIAL_OPAQUE),
  E_ICONST("MATERIAL_BLEND", eElectricity::MATERIAL_BLEND),
  E_ICONST("MATERIAL_ADDITIVE", eElectricity::MATERIAL_ADDITIVE),
  E_SPROP("textureName", eElectricity, textureName, ""),
  E_FPROP("activeTime", eElectricity, activeTime, 90.0f),
  E_FPROP("notActiveTime", eElectricity, notActiveTime, 30.0f),
  E_FPROP("radius", eElectricity, radius, 32.0f),
  E_FPROP("width", eElectricity, width, 16.0f),
  E_EVENT("isActive"),
  E_EVENT("isNotActive"),
  E_MSG("enableElectricity"),
  E_MSG("disableElectricity"),
E_FEATURES_END

int eElectricity::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kElectricityFeatures, self, Gadget::handler);
  if (self && msg->equals("enableElectricity")) {
    static_cast<eElectricity*>(self)->enable();
    return 1;
  }
  if (self && msg->equals("disableElectricity")) {
    static_cast<eElectricity*>(self)->disable();
    return 1;
  }
  return Gadget::handler(self, msg);
}

eElectricity::~eElectricity() = default;

void eElectricity::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  modifier = new eElectricityModyfier;
  mesh = new eTriMesh;
  mesh->setNoCollisionFlags(0xFF);

  const ePoint3 lo(minX, minY, minZ), hi(maxX, maxY, maxZ);
  for (int i = 0; i < 3; ++i) {
    const bool ordered = lo[i] < hi[i];
    start[i] = ordered ? lo[i] : hi[i];
    end[i] = ordered ? hi[i] : lo[i];
    if (!(start[i] <= end[i])) error("Electricity: min > max !");
  }
  const int n = numSegments;
  points.empty();
  for (int i = 0; i <= n; ++i) {
    const ePoint3 p = start + (end - start) * (static_cast<float>(i) / static_cast<float>(n + 1));
    points.add(ePoint4(p.x, p.y, p.z, 1.0f));
  }
  modifier->setUp(mesh, n, points.table(), radius, width, ePoint4(start.x, start.y, start.z, 1.0f),
                  ePoint4(end.x, end.y, end.z, 1.0f), 4);

  eRef<eBitmap> bitmap = eBitmap::get(*textureName);
  eRef<eMaterial> material = new eMaterial(bitmap.get());
  material->setTranspMode(blendMode == MATERIAL_ADDITIVE ? eMaterial::TM_ADDITIVE
                          : blendMode == MATERIAL_BLEND  ? eMaterial::TM_BLEND
                                                         : eMaterial::TM_OPAQUE);
  material->setTwoSided(true);
  if (actor) actor->attachChild(mesh, -1);
  mesh->setMaterial(material);
  mesh->setFlags(eNode::kBoxBoundStatic | eNode::kSphBoundStatic, true);

  const float side = radius + width;
  const eBox3 box(start - ePoint3(side, side, width), end + ePoint3(side, side, width));
  mesh->setBoxBound(box);
  const ePoint3 centre = (box.min + box.max) * 0.5f;
  mesh->setSphBound({centre, (box.max - centre).length()});
  mesh->setALBox(nullptr);
  mesh->setName("Electricity");
  mesh->compileDList();  // the level was compiled before the gadgets began

  const float h = (end - start).length() / 2.0f;
  if (actor) {
    const eSRP& w = actor->getWorldSRP();
    eBox3 cube = eGeometry::kEmptyBox;
    for (int c = 0; c < 8; ++c) {
      const ePoint3 p = w * ePoint3(c & 1 ? h : -h, c & 2 ? h : -h, c & 4 ? h : -h);
      cube.extendBy(eBox3(p, p));
    }
    if (eALBox* b = actor->getALBox())
      b->set(cube);
    else
      new eALBox(actor, cube);
  }
  active = true;
  createSmpl(kSample, false, false);
  if (emitSound && actor) {
    soundEmitter = new eSndEmiterOmni(2.0f * h, std::fmax(4.0f * h, 2000.0f));
    soundEmitter->setName("electr sound emiter");
    actor->attachChild(soundEmitter, -1);
    sound = nullptr;
  }
  if (actor)
    if (eNode* cyl = findNode(actor, &eCylNode::_TypeInfo)) cyl->setNoCollisionFlags(cyl->getNoCollisionFlags() | 0x10);
}

void eElectricity::restart() {
  delay = preDelay;
  timer = 0.0f;
  sound = nullptr;
}

void eElectricity::enter(State*) {
  if (alwaysActive && mesh) mesh->setFlags(eNode::kVisible, true);
}

void eElectricity::update(eAnimate* anim) { advance(anim ? anim->delta : 0.0f); }

void eElectricity::advance(float d) {
  if (alwaysActive) return;
  if (delay > 0.0f) {
    delay -= d;
    return;
  }
  timer += d;
  if (active && timer > activeTime) {
    active = false;
    timer = 0.0f;
    if (actor) sendv(actor, "isNotActive");
  } else if (!active && timer > notActiveTime) {
    active = true;
    timer = 0.0f;
    if (actor) sendv(actor, "isActive");
  }
}

void eElectricity::stopSound() {
  if (soundEmitter && sound && soundEmitter->sounds.find(sound) >= 0) {
    sound->stop();
    sound->remove();
  }
  sound = nullptr;
}

void eElectricity::enable() {
  if (mesh) mesh->setFlags(eNode::kVisible, true);
  if (!emitSound || !soundEmitter) return;
  stopSound();
  sound = soundEmitter->play(createSmpl(kSample, false, false), static_cast<eSoundCallback*>(nullptr));
  if (sound) sound->setGlobalVolume(0.5f);
}

void eElectricity::disable() {
  if (mesh) mesh->setFlags(eNode::kVisible, false);
  if (emitSound) stopSound();
}
