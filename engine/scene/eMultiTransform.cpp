#include "engine/scene/eMultiTransform.h"

#include <bit>
#include <cmath>
#include <iostream>

#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/content/eXRef.h"
#include "foundation/eArchive.h"
#include "foundation/eMsg.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "sdk/host/options.h"

E_REGISTER(eMultiTransform, eGroup, 0x81128112);

bool eMultiTransform::_NoMX = false;

namespace {

constexpr int kColourWord = 3;

u32 colourOf(const eMatrix4& m) { return std::bit_cast<u32>(m.e[kColourWord]); }

// The packed colour 0xRRGGBBAA as the renderer takes it.
GXColor toGX(u32 c) { return {u8(c >> 24), u8(c >> 16), u8(c >> 8), u8(c)}; }

template <class F>
void forEachMesh(eNode* root, F f) {
  walkNodes(root, [&f](eNode* n) {
    if (n->instanceOf(&eTriMesh::_TypeInfo)) f(static_cast<eTriMesh*>(n));
    return int(eTraverseAction::kContinue);
  });
}

}  // namespace

float columnScale(const eMatrix4& m) { return std::sqrt(m.e[0] * m.e[0] + m.e[1] * m.e[1] + m.e[2] * m.e[2]); }

eMultiTransform::eMultiTransform() = default;

eMultiTransform::eMultiTransform(eMultiTransform& source, eCloner& cloner)
    : eGroup(source, cloner),
      slots(source.slots),
      boneCount(source.boneCount),
      instanceSphere(source.instanceSphere),
      fadeDistance(source.fadeDistance) {
  slots.resize(slots.length());  // exactly the slots
}

eMultiTransform::~eMultiTransform() = default;

// ---- Slots ----

void eMultiTransform::checkIndex(const char* call, int i) const {
  if (i < 0 || i >= slots.length())
    errorf("eMultiTransform::%s(): %s: slot %i of %i.", call, *getName(), i, slots.length());
}

void eMultiTransform::setMatrixCount(int n) {
  if (n < 0) errorf("eMultiTransform::setMatrixCount(): %s: %i slots.", *getName(), n);
  if (n == slots.length()) return;
  const int kept = slots.length() < n ? slots.length() : n;
  slots.resize(n);
  for (int i = kept; i < n; ++i) {
    eMatrix4 identity(eCtorIDENTITY);
    identity.e[kColourWord] = std::bit_cast<float>(u32(0));
    slots.add(identity);
  }
  dirtySphBound();
}

void eMultiTransform::setMatrix(int i, const eMatrix4& m) {
  checkIndex("setMatrix", i);
  dirtySphBound();
  slots[i] = m;
}

const eMatrix4& eMultiTransform::getMatrix(int i) const {
  checkIndex("getMatrix", i);
  return slots[i];
}

void eMultiTransform::setColor(int i, u32 colour) {
  checkIndex("setColor", i);
  slots[i].e[kColourWord] = std::bit_cast<float>(colour);
}

u32 eMultiTransform::getColor(int i) const {
  checkIndex("getColor", i);
  return colourOf(slots[i]);
}

eMatrix4 eMultiTransform::placement(int i) const {
  eMatrix4 m = slots[i];
  m.e[kColourWord] = 0.0f;
  return m;
}

// ---- Preparing ----

void eMultiTransform::preProcess() {
  boneCount = findMaxBonesInSkinning(this);
  disableMXPath(this);
  stripColorArrays(this);
  if (isSphBoundStatic()) {
    setSphBoundStatic(false);
    dirtySphBound();
  }
  getSphBound();
  setSphBoundStatic(true);
}

void eMultiTransform::compileMaterials() { findSingleMaterials(singleMaterials, this); }

void eMultiTransform::recomputeSphBound() {
  eGroup::recomputeSphBound();
  if (sphBound.isEmpty()) return;
  instanceSphere = sphBound;
  const int n = slots.length();
  eArray<eSphere> placed(n);
  eBox3 box({1, 0, 0}, {0, 0, 0});  // empty
  for (int i = 0; i < n; ++i) {
    const eMatrix4 m = placement(i);
    placed.add(eSphere(m.xform43(instanceSphere.centre), instanceSphere.radius * columnScale(m)));
    box.extendBy(placed[i]);
  }
  sphBound = eSphere((box.min + box.max) * 0.5f, -1.0f);
  for (const eSphere& s : placed) sphBound.extendBy(s);
}

// ---- Drawing ----

void eMultiTransform::innerDraw(eDrawContext* dc) {
  if (_NoMX) return;
  if (numChildren() == 0) return eGroup::innerDraw(dc);
  dc->syncTransform();
  ets_setOccMode(true);
  dc->dirtyTransform();
  for (int i = 0; i < slots.length(); ++i) {
    const eMatrix4 m = placement(i);
    dc->matrixStack.push();
    dc->matrixStack.mult(m, columnScale(m));
    const float depth = -dc->matrixStack.getTop().e[14];
    const bool beyond = fadeDistance != 0.0f && depth >= fadeDistance + kFadeRange;
    if (!beyond && dc->vfSphereCull(instanceSphere) != eDrawContext::kCullOutside) {
      const u32 saved = dc->cullState;
      dc->cullState = eDrawContext::kCullInside;
      applyModelviewTop(dc);
      ets_setOccColor(toGX(colourOf(slots[i])));
      eGroup::innerDraw(dc);
      dc->cullState = saved;
      dc->dirtyTransform();
    }
    dc->matrixStack.pop();
  }
  ets_setOccMode(false);
}

// ---- Record ----

// Every word little-endian, but the colour word holds its four bytes in
// memory order: its value is the byte-reversed word.
void eMultiTransform::serialize(eArchive& ar) {
  eGroup::serialize(ar);
  transferCount(ar, slots, sizeof(eMatrix4));
  for (eMatrix4& m : slots)
    for (int k = 0; k < 16; ++k) {
      u32 word = std::bit_cast<u32>(m.e[k]);
      if (k == kColourWord && !ar.isLoading()) word = __builtin_bswap32(word);
      ar << word;
      if (k == kColourWord && ar.isLoading()) word = __builtin_bswap32(word);
      m.e[k] = std::bit_cast<float>(word);
    }
  ar << instanceSphere;
  u32 bones = static_cast<u32>(boneCount);
  ar << bones;
  boneCount = static_cast<int>(bones);
}

// ---- Messages ----

namespace {
constexpr host::Option kMultiTransformOptions[] = {
    {"-nomx", false, "no multi-transforms"},
};
constexpr host::OptionTable kMultiTransformOptionTable{"eMultiTransform", kMultiTransformOptions};
}  // namespace

const host::OptionTable& eMultiTransform::optionTable() { return kMultiTransformOptionTable; }

int eMultiTransform::handler(eObject* self, eMsg* msg) {
  if (const eString* option = optionOf(msg, kMultiTransformOptionTable); option && *option == "-nomx") {
    _NoMX = true;
    return 1;
  }
  return eGroup::handler(self, msg);
}

// ---- Subtree preparation ----

void disableMXPath(eNode* root) {
  forEachMesh(root, [](eTriMesh* m) { m->disableMXPath(); });
}

void stripColorArrays(eNode* root) {
  forEachMesh(root, [](eTriMesh* m) {
    if (eGeoSet* gs = m->getGeoSet()) gs->setColorArray(nullptr);
  });
}

void findSingleMaterials(eMaterial** out, eNode* root) {
  eMaterial* kept[2] = {nullptr, nullptr};
  bool several[2] = {false, false};
  forEachMesh(root, [&](eTriMesh* mesh) {
    eMaterial* m = mesh->getMaterial();
    if (!m) return;
    const int pass = m->getTranspMode() == eMaterial::TM_OPAQUE ? 0 : 1;
    if (!kept[pass]) {
      kept[pass] = m;
      if (m->getNumMaps() > 1) several[pass] = true;
    } else if (kept[pass] != m) {
      several[pass] = true;
    }
  });
  const u32 passes = (root->getFlags() >> 28) & 7;
  std::clog << *root->getName() << ": DPM=" << passes;
  for (int i = 0; i < 2; ++i) {
    out[i] = several[i] ? nullptr : kept[i];
    if (passes & (1u << i)) std::clog << " - D" << i << "/" << (out[i] ? "single" : "multi");
  }
  std::clog << std::endl;
}
