#include "fx/effects/eMarks.h"

#include <algorithm>

#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eTexture.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/unitByte.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"
#include "script/runtime/State.h"

E_REGISTER(eMarks, Gadget, 0x3b3e6951);
E_REGISTER(eMarkModifier, eModifier, 0x301021);

namespace {

constexpr const char* kGroupName = "$markGroup";
constexpr float kBound = 2000.0f;

float sceneStep() {
  eScene* scene = eScene::current();
  return scene ? scene->getPlayer().delta : 0.0f;
}

}  // namespace

// ---- Modifier ----

void eMarkModifier::evalState(eGeoSet* gs) { evalAt(gs, sceneOuterTime(eScene::current()), sceneStep()); }

void eMarkModifier::evalAt(eGeoSet* gs, float now, float dt) {
  const int count = segments.length();
  if (count == 0) {
    if (mesh) mesh->setFlags(eNode::kVisible, false);
    return;
  }
  const bool fading = !animateTexCoord && !(owner && owner->isEmitting(dt));
  e3fXArray* pts = gs->getPointArray();
  eGeoArray<eRGBAColor>* colours = gs->getColorArray();
  eGeoArray<ePoint2>* uv = gs->getTexCoordArray(0);
  const int pairs = gs->getNumVerts() / 2;
  int n = 0, w = 0;
  ePoint3 lastBone = segments[count - 1].bone.position, lastOffset = segments[count - 1].bone * offset2;
  for (int i = 1; i < count; ++i) {
    const Segment& a = segments[i - 1];
    const Segment& b = segments[i];
    const int last = i == count - 1 ? 4 : 3;
    for (int k = 0; k <= last && w < pairs; ++k) {
      const float t = static_cast<float>(k) / 4.0f;
      eSRP srp;
      srp.position = a.bone.position * (1.0f - t) + b.bone.position * t;
      srp.scale = a.bone.scale * (1.0f - t) + b.bone.scale * t;
      srp.rotation.slerp(a.bone.rotation, b.bone.rotation, t);
      const float stamp = a.stamp * (1.0f - t) + b.stamp * t;
      lastBone = srp.position;
      lastOffset = srp * offset2;
      float edge = 1.0f;
      if (i == 1)
        edge = t;
      else if (i == count - 1 && fading)
        edge = std::max((3.0f - static_cast<float>(k)) / 4.0f, 0.0f);
      const float age = now - stamp - blendOffset;
      const float ageFactor = age < 0.0f                                    ? 1.0f
                              : blendTime > 0.0f && age / blendTime <= 1.0f ? 1.0f - age / blendTime
                                                                            : 0.0f;
      const float f = edge * ageFactor;
      const float u = animateTexCoord ? (static_cast<float>((count - 1) * 4 - n)) * 0.125f : n * 0.0625f;
      pts->data[2 * w] = lastBone;
      pts->data[2 * w + 1] = lastOffset;
      colours->data[2 * w] = {255, 255, 255, byteWrapped(f * outerAlpha)};
      colours->data[2 * w + 1] = {255, 255, 255, byteWrapped(f * innerAlpha)};
      uv->data[2 * w] = ePoint2(u, 0.0f);
      uv->data[2 * w + 1] = ePoint2(u, 1.0f);
      ++n;
      ++w;
    }
  }
  for (; w < pairs; ++w) {
    pts->data[2 * w] = lastBone;
    pts->data[2 * w + 1] = lastOffset;
    colours->data[2 * w] = colours->data[2 * w + 1] = {0, 0, 0, 0};
  }
}

// ---- Gadget ----

E_FEATURES(kMarksFeatures)
  FeatureDecl::sprop("bone1Name", kPropUndelivered, "<undefined bone1Name>"),
  FeatureDecl::sprop("bone2Name", kPropUndelivered, ""),
  FeatureDecl::iprop("numSegments", kPropUndelivered, 20),
  FeatureDecl::sprop("textureName", kPropUndelivered, "<unspecified textureName for gadget eMarks>"),
  FeatureDecl::sprop("textureName2", kPropUndelivered, ""),
  E_IPROP("blendMode", eMarks, blendMode, 2),
  E_FPROP("innerAlpha", eMarks, innerAlpha, 1.0f),
  E_FPROP("outerAlpha", eMarks, outerAlpha, 1.0f),
  E_FPROP("startFrame", eMarks, startFrame, 0.0f),
  E_FPROP("endFrame", eMarks, endFrame, 30.0f),
  E_FPROP("offset2.x", eMarks, offset2.x, 0.0f),
  E_FPROP("offset2.y", eMarks, offset2.y, -100.0f),
  E_FPROP("offset2.z", eMarks, offset2.z, 0.0f),
  E_BPROP("isActive", eMarks, isActive, true),
  E_BPROP("animateTexCoord", eMarks, animateTexCoord, false),
  E_FPROP("blendOffset", eMarks, blendOffset, 3.0f),
  E_FPROP("blendTime", eMarks, blendTime, 4.0f),
  E_ICONST("TM_OPAQUE", eMarks::TM_OPAQUE),
  E_ICONST("TM_BLEND", eMarks::TM_BLEND),
  E_ICONST("TM_ADDITIVE", eMarks::TM_ADDITIVE),
  E_MSG("reset"),
  E_MSG("stop"),
  E_MSG("makeInvisible"),
  E_MSG("makeVisible"),
  E_MSG("setTexture1"),
  E_MSG("setTexture2"),
E_FEATURES_END

int eMarks::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kMarksFeatures, self, eObject::handler);
  auto* m = static_cast<eMarks*>(self);
  if (!m) return eObject::handler(self, msg);
  if (msg->equals("reset")) {
    m->time = 0.0f;
    if (m->modifier) m->modifier->clear();
  } else if (msg->equals("stop")) {
    m->time = kIdle;
  } else if (msg->equals("makeInvisible")) {
    m->visibility = 0.0f;
  } else if (msg->equals("makeVisible")) {
    m->visibility = 1.0f;
  } else if (msg->equals("setTexture1")) {
    m->setTexture1();
  } else if (msg->equals("setTexture2")) {
    m->setTexture2();
  } else {
    return eObject::handler(self, msg);
  }
  return 1;
}

eMarks::~eMarks() {
  if (registeredScene) registeredScene->removePostUpdateCallback(this);
}

eMaterial* eMarks::createMaterial(const eString& name) {
  eRef<eBitmap> bitmap = eBitmap::get(*name);
  eTexture* texture = new eTexture(bitmap.get());
  texture->flags = (texture->flags & ~(eTexture::kClampU | eTexture::kClampV)) |
                   (animateTexCoord ? eTexture::kClampU | eTexture::kClampV : eTexture::kClampV);
  eMaterial* material = new eMaterial(texture);
  material->setTwoSided(true);
  material->setTranspMode(static_cast<eMaterial::TranspMode>(blendMode));
  material->upload();
  return material;
}

void eMarks::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eScene* scene = eScene::current();
  if (scene) {
    scene->addPostUpdateCallback(this);
    registeredScene = scene;
  }
  if (s) {
    bone1Name = s->getStringProp(this, "bone1Name", bone1Name);
    bone2Name = s->getStringProp(this, "bone2Name", bone2Name);
    numSegments = s->getIntProp(this, "numSegments", numSegments);
    textureName = s->getStringProp(this, "textureName", textureName);
    textureName2 = s->getStringProp(this, "textureName2", textureName2);
  }
  numSegments = std::max(numSegments, 1);

  modifier = new eMarkModifier;
  mesh = new eTriMesh;
  eGeoSet* gs = new eGeoSet;
  const int verts = 8 * numSegments;
  gs->setVertexCount(verts);
  gs->setNumTexCoordArrays(1);
  gs->beginEdit(eGeoSet::kPoints | eGeoSet::kTexCoords | eGeoSet::kColors | eGeoSet::kOwnVertices);
  gs->setPointArray(new e3fXArray(verts));
  gs->setTexCoordArray(0, new eGeoArray<ePoint2>(verts));
  gs->setColorArray(new eGeoArray<eRGBAColor>(verts));
  for (int k = 0; k < verts; ++k) {
    gs->getPointArray()->data[k] = ePoint3(0, 0, 0);
    gs->getTexCoordArray(0)->data[k] = ePoint2(0, 0);
    gs->getColorArray()->data[k] = {0, 0, 0, 0};
  }
  auto* strip = new eGeoArray<u16>(1);
  strip->data[0] = static_cast<u16>(verts);
  gs->setStripArray(strip);
  gs->endEdit();
  mesh->setGeoSet(gs);
  mesh->setModifier(modifier);
  mesh->setVertexAlphaEnable(true);
  modifier->segments.resize(numSegments);
  modifier->capacity = numSegments;
  modifier->owner = this;
  modifier->mesh = mesh;
  modifier->animateTexCoord = animateTexCoord;
  modifier->innerAlpha = innerAlpha;
  modifier->outerAlpha = outerAlpha;
  modifier->offset2 = offset2;
  modifier->blendOffset = blendOffset;
  modifier->blendTime = blendTime;

  material1 = createMaterial(textureName);
  material2 = textureName2.isEmpty() ? material1 : eRef<eMaterial>(createMaterial(textureName2));
  mesh->setMaterial(material1);
  mesh->setBoxBound(eBox3({-1000, -1000, -1000}, {1000, 1000, 1000}));
  mesh->setSphBound({{0, 0, 0}, 1000.0f * 1.7320508f});
  mesh->setFlags(eNode::kBoxBoundStatic | eNode::kSphBoundStatic, true);
  mesh->setALBox(nullptr);
  mesh->compileDList();  // the level was compiled before the gadgets began

  if (scene) {
    eNode* found = findNodeByNameAndType(scene, kGroupName, &eGroup::_TypeInfo);
    eGroup* group = found && found->getParent() == scene ? static_cast<eGroup*>(found) : nullptr;
    if (!group) {
      group = new eGroup;
      group->setName(kGroupName);
      group->setFlags(eNode::kNoCommit, true);
      scene->attachChild(group, -1);
    }
    group->attachChild(mesh, -1);
  }

  eNode* b1 = actor ? findNodeByNameAndType(actor, bone1Name, &eTransform::_TypeInfo) : nullptr;
  if (!b1) error("Cannot find bone '%s'", *bone1Name);
  bone1 = static_cast<eTransform*>(b1);
  bone2 = nullptr;
  if (!bone2Name.isEmpty()) {
    eNode* b2 = findNodeByNameAndType(actor, bone2Name, &eTransform::_TypeInfo);
    if (!b2) error("Cannot find bone '%s'", *bone2Name);
    bone2 = static_cast<eTransform*>(b2);
  }
  visibility = 1.0f;
}

void eMarks::end(Actor* a, State* s) {
  if (registeredScene) registeredScene->removePostUpdateCallback(this);
  registeredScene = nullptr;
  Gadget::end(a, s);
}

void eMarks::restart() {
  if (modifier) modifier->clear();
  time = kIdle;
  if (mesh) mesh->setMaterial(material1);
}

bool eMarks::isEmitting(float dt) const {
  return isActive && startFrame - dt / 2.0f <= time && time < endFrame + dt / 2.0f;
}

ePoint3 eMarks::getPt1() const { return bone1->getWorldSRP().position; }

ePoint3 eMarks::getPt2() const { return bone2 ? bone2->getWorldSRP().position : bone1->getWorldSRP() * offset2; }

void eMarks::setTexture1() {
  if (mesh) mesh->setMaterial(material1);
}

void eMarks::setTexture2() {
  if (mesh) mesh->setMaterial(material2);
}

void eMarks::postUpdate() { record(sceneStep(), sceneOuterTime(eScene::current())); }

void eMarks::record(float dt, float now) {
  if (!bone1 || !modifier) return;
  const ePoint3 p1 = getPt1(), p2 = getPt2();
  if (isEmitting(dt)) {
    mesh->setFlags(eNode::kVisible, true);
    if (modifier->segments.length() < numSegments) modifier->segments.add({p1, p2, bone1->getWorldSRP(), now});
    mesh->setBoxBound(eBox3(p1 - ePoint3(kBound, kBound, kBound), p1 + ePoint3(kBound, kBound, kBound)));
    mesh->setSphBound({p1, kBound});
  }
  time += dt;
}
