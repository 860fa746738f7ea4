#include "minigames/pointer/eSurroundComanche.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>
#include <vector>

#include "ai/presentation/eReadySteadyGo.h"
#include "engine/anim/eAnimate.h"
#include "engine/render/draw2D.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/createMesh.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/angleUnits.h"
#include "foundation/console.h"
#include "foundation/eAxisAngle.h"
#include "foundation/eCloner.h"
#include "foundation/eLang.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "foundation/saturatedInt.h"
#include "game/hero/sceneStep.h"
#include "minigames/pointer/eDorvoBoids.h"
#include "minigames/pointer/pointerArea.h"
#include "script/runtime/Actor.h"
#include "ui/hud/eUIManager.h"

E_REGISTER(eSurroundComanche, eUIItemBase, 0x30070402);

E_FEATURES(kSurroundFeatures)
  E_EVENT("levelCompleted"),
  E_EVENT("surrounded"),
  E_EVENT("beginSurround"),
  E_EVENT("badSurround"),
  E_SIMPLE_PROC("startDrawing", eSurroundComanche, startDrawing),
  E_SIMPLE_PROC("endDrawing", eSurroundComanche, endDrawing),
  E_SIMPLE_PROC("setStageTextGadget", eSurroundComanche, setStageTextGadget),
  E_SIMPLE_PROC("setupNextStage", eSurroundComanche, setupNextStage),
  E_SIMPLE_PROC("hideAllBoids", eSurroundComanche, hideAllBoids),
  E_SIMPLE_PROC("pauseAllBoids", eSurroundComanche, pauseAllBoids),
  E_SIMPLE_PROC("getNumSurrounded", eSurroundComanche, getNumSurrounded),
  E_SIMPLE_PROC("getStageTime", eSurroundComanche, getStageTime),
  E_SIMPLE_PROC("getLastSurroundedXform", eSurroundComanche, getLastSurroundedXform),
  E_STACK_PROC("setStageParams", eSurroundComanche, setStageParamsT, T_VOID, T_INT, T_INT, T_INT, T_INT),
  E_FPROP("drawPos.x", eSurroundComanche, drawPos.x, 0.0f),
  E_FPROP("drawPos.y", eSurroundComanche, drawPos.y, 0.0f),
E_FEATURES_END

E_FEATURES(kSurroundTail)
  E_IPROP("pointStep", eSurroundComanche, pointStep, 5),
  E_SPROP("flockGadgetName", eSurroundComanche, flockGadgetName, ""),
  E_IPROP("numStages", eSurroundComanche, numStages, 10),
E_FEATURES_END

int eSurroundComanche::handler(eObject* self, eMsg* msg) {
  eEnumMsg* e = eEnumMsg::from(msg);
  if (!e) return eUIItemBase::handler(self, msg);
  e->declare(kSurroundFeatures);
  // The drawing area's size defaults to the 2D frame, whose width follows
  // the aspect ratio.
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
  const FeatureDecl size[] = {E_FPROP("drawSize.x", eSurroundComanche, drawSize.x, ORTHO_W),
                              E_FPROP("drawSize.y", eSurroundComanche, drawSize.y, ORTHO_H)};
  _Pragma("GCC diagnostic pop")
  e->declare(size);
  return e->declare(kSurroundTail, self, eUIItemBase::handler);
}

eSurroundComanche::eSurroundComanche() : lastSurroundedXform(new eTransform) {
  lastSurroundedXform->setName(eString("lastSurroundedXform"));
}

eSurroundComanche::~eSurroundComanche() = default;

template <class F>
void eSurroundComanche::editing(F&& f) {
  loopBitmap->beginEdit();
  fillBitmap->beginEdit();
  f();
  fillBitmap->endEdit();
  loopBitmap->endEdit();
}

void eSurroundComanche::begin(Actor* a, State* s) {
  useCommonGroup = true;
  eUIItemBase::begin(a, s);
  stageSpecies.empty();
  stageBoidsPerSpecies.empty();
  stageTimes.empty();
  for (int i = 0; i < numStages; ++i) {
    stageSpecies.add(0);
    stageBoidsPerSpecies.add(0);
    stageTimes.add(0);
  }
  screenPos = ePoint3(0.0f, 0.0f, 0.0f);
  eDrawProxy* proxy = new eDrawProxy(this);
  proxy->setName(eString("eSurroundComancheDrawProxy"));
  getItemRoot()->setName(eString("surroundComanche gadget"));

  eScene* scene = eScene::current();
  eNode* group = scene ? scene->findNode(eString(kCarriagesGroup)) : nullptr;
  if (group && group->instanceOf(&eGroup::_TypeInfo)) {
    carriagesGroup = static_cast<eGroup*>(group);
  } else {
    eEnvironment* env = new eEnvironment(eString(kCarriagesGroup));
    env->setName(eString(kCarriagesGroup));
    carriagesGroup = env;
    if (eGroup* common = theUIManager.getUIGroup(a, true)) common->attachChild(env, -1);
  }
  carriageMaterial = createMaterial(kCarriagePicture, eMaterial::TM_BLEND, eTexture::WRAP_CLAMP, false);
  carriageMeshes.empty();
  carriageTransforms.empty();
  for (int i = 0; i < kCarriages; ++i) {
    eRef<eTransform> t = new eTransform(eString::printf("Carriage Transform %i", i + 1), carriagesGroup.get());
    eCloner cloner;
    eMaterial* m = carriageMaterial ? cloner.clone(carriageMaterial.get()) : nullptr;
    eRef<eTriMesh> mesh = createMeshWH(m, kCarriageW, kCarriageH);
    setupTriMeshFlags(mesh, m, false, nullptr, eString("carriage"));
    t->attachChild(mesh, -1);
    carriageMeshes.add(mesh);
    carriageTransforms.add(t);
  }
  hideCarriages();
  getItemRoot()->attachChild(proxy, -1);

  eSurroundComancheTexEvaluator::initTexture(kTextureSide, kTextureSide, loopBitmap, loopMaterial);
  eSurroundComancheTexEvaluator::initTexture(kTextureSide, kTextureSide, fillBitmap, fillMaterial);
  loopEvaluator = new eSurroundComancheTexEvaluator;
  loopEvaluator->setLineDrawer(&loopLineDrawer);
  loopEvaluator->init(loopBitmap);
  loopEvaluator->setStep(pointStep);
  loopMaterial->setTranspMode(eMaterial::TM_ADDITIVE);
  loopBitmap->enableDynamicUsage();
  loopMaterial->upload();
  fillEvaluator = new eSurroundComancheTexEvaluator;
  fillEvaluator->setLineDrawer(&fillLineDrawer);
  fillEvaluator->init(fillBitmap);
  fillMaterial->setTranspMode(eMaterial::TM_BLEND);
  fillBitmap->enableDynamicUsage();
  fillMaterial->upload();

  flock = nullptr;
  eNode* owner = scene && !flockGadgetName.isEmpty() ? scene->findNode(flockGadgetName) : nullptr;
  if (owner && owner->instanceOf(&Actor::_TypeInfo)) {
    Gadget* g = static_cast<Actor*>(owner)->findGadget(&eDorvoBoids::_TypeInfo);
    if (g) flock = static_cast<eDorvoBoids*>(g);
  }
  if (!flock) errorf("Flock gadget not found!");
}

void eSurroundComanche::restart() {
  eUIItemBase::restart();
  drawing = false;
  stageCompleted = false;
  fade = 0.0f;
  hideCarriages();
}

// ---- Stages ----

void eSurroundComanche::checkStage(int stage, const char* call) const {
  if (stage < 1 || stage > numStages || stage > stageTimes.length())
    errorf("eSurroundComanche::%s(): stage %d is outside 1 .. %d!", call, stage, numStages);
}

void eSurroundComanche::setStageParams(int stage, int species, int boidsPerSpecies, int time) {
  checkStage(stage, "setStageParams");
  stageSpecies[stage - 1] = species;
  stageBoidsPerSpecies[stage - 1] = boidsPerSpecies;
  stageTimes[stage - 1] = time;
}

Cell* eSurroundComanche::setStageParamsT(Cell* top) {
  setStageParams(top[-4].i, top[-3].i, top[-2].i, top[-1].i);
  return top - 4;
}

int eSurroundComanche::getStageTime(int stage) {
  checkStage(stage, "getStageTime");
  return stageTimes[stage - 1];
}

void eSurroundComanche::setStageTextGadget(Gadget* g) {
  if (g && !g->instanceOf(&eReadySteadyGo::_TypeInfo))
    errorf("eSurroundComanche::setStageTextGadget(): the gadget is no eReadySteadyGo!");
  stageTextGadget = static_cast<eReadySteadyGo*>(g);
}

void eSurroundComanche::setupNextStage(int stage) {
  checkStage(stage, "setupNextStage");
  if (!stageTextGadget)
    errorf("eSurroundComanche::setupNextStage(%d): no stage text gadget; call setStageTextGadget() first!", stage);
  eStringW text = theLang.convert(eString("stage"));
  text += eStringW::printf(" %i", stage);
  stageTextGadget->setReadyText(text);
  stageTextGadget->start();
  stageCompleted = false;
  if (stage == 1)
    for (int s = 1; s <= numStages; ++s)
      if (stageSpecies[s - 1] == 0 || stageBoidsPerSpecies[s - 1] == 0 || stageTimes[s - 1] == 0)
        errorf("setStageParams() not called for stage %i or called with incorrect parameter values!", s);
  if (!flock) return;
  const int s = stage - 1;
  const int species = flock->getNumSpecies();
  const int k = species > 0 ? flock->getNumBoids() / species : 0;
  boidsInStage = std::min(stageSpecies[s] * stageBoidsPerSpecies[s], flock->getNumBoids());
  speciesInStage = std::min(stageSpecies[s], species);
  flock->resetBoids();
  int shown = 0;
  for (int sp = 0; sp < speciesInStage; ++sp)
    for (int j = 0; j < stageBoidsPerSpecies[s] && shown < boidsInStage; ++j, ++shown) flock->showBoid(sp * k + j);
  flock->spread();
}

// ---- Boids ----

void eSurroundComanche::hideAllBoids() {
  if (!flock) return;
  for (int i = 0; i < flock->getNumBoids(); ++i) flock->hideBoid(i);
}

void eSurroundComanche::pauseAllBoids(bool pause) {
  if (!flock) return;
  for (int i = 0; i < flock->getNumBoids(); ++i) {
    Actor* a = flock->getBoidActor(i);
    if (pause) {
      flock->holdBoid(i);
      if (a) a->setFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
    } else {
      flock->unholdBoid(i);
      if (a) a->setFlags(eNode::kEnabled, true);
    }
  }
}

int eSurroundComanche::getNumSurrounded() { return std::exchange(numSurrounded, 0); }

eTransform* eSurroundComanche::getLastSurroundedXform() {
  const int i = flock ? flock->getLastSurroundedIdx() : -1;
  if (i < 0) return nullptr;
  Actor* a = flock->getBoidActor(i);
  eSRP srp = lastSurroundedXform->getLocalSRP();
  if (a) srp.position = a->getWorldSRP().position;
  lastSurroundedXform->setLocalSRP(srp);
  lastSurroundedXform->setWorldSRP(srp);
  return lastSurroundedXform;
}

// ---- Drawing ----

void eSurroundComanche::startDrawing() {
  if (!loopEvaluator) return;
  editing([&] {
    loopEvaluator->endDrawing();
    fillEvaluator->endDrawing();
    loopEvaluator->startDrawing(eInputManager::getCursorPos());
    drawing = true;
  });
  hideCarriages();
}

void eSurroundComanche::endDrawing() {
  if (!loopEvaluator) return;
  editing([&] {
    drawing = false;
    loopEvaluator->endDrawing();
    fillEvaluator->endDrawing();
  });
}

ePoint2 eSurroundComanche::convertCursorPosToTexturePos(const ePoint2& p) const {
  return areaPosition(p, drawPos, drawSize);
}

bool eSurroundComanche::judge() {
  eArray<ePoint2> positions;
  flock->enumPositions(positions);
  drawing = false;
  fade = 1.0f;
  bool bad = false;
  std::vector<int> group;
  int groupSpecies = -1;
  for (int i = 0; i < positions.length() && i < flock->getNumBoids(); ++i) {
    if (flock->isBoidStopped(i) || !flock->isBoidVisible(i)) continue;
    const ePoint2 uv = convertCursorPosToTexturePos(ePoint2(positions[i].x / ORTHO_W, positions[i].y / ORTHO_H));
    const ePoint2 t(uv.x * kTextureSide, uv.y * kTextureSide);
    std::cout << ewhite << "Point " << i << ": " << t << eendl;
    if (!loopEvaluator->isPtInPolygon(t)) continue;
    std::cout << egreen << "Boid " << i << " is inside the polygon!" << eendl;
    if (group.empty()) {
      group.push_back(i);
      groupSpecies = flock->getBoidSpecies(i);
    } else if (flock->getBoidSpecies(i) == groupSpecies) {
      group.push_back(i);
    } else {
      std::cout << ered << "Boids of different species inside the polygon!" << eendl;
      group.resize(1);
      bad = true;
      break;
    }
  }
  if (group.size() > 1) {
    flock->holdBoid(group[0]);
    std::cout << ewhite << "holding first boid " << group[0] << eendl;
    if (actor) sendv(actor, "beginSurround");
  }
  numSurrounded = group.empty() ? 1 : static_cast<int>(group.size());
  for (std::size_t m = 1; m < group.size(); ++m) {
    flock->holdBoid(group[m]);
    flock->removeBoid(group[m], group[0]);
    std::cout << ewhite << "holding boid " << group[m] << eendl;
  }
  if (group.empty()) {
    std::cout << eyellow << "No boids inside the polygon!" << eendl;
    bad = true;
  }
  std::vector<int> counts(static_cast<std::size_t>(std::max(speciesInStage, 0)), 0);
  for (int i = 0; i < flock->getNumBoids(); ++i) {
    const int sp = flock->getBoidSpecies(i);
    if (sp >= 0 && sp < speciesInStage && flock->isBoidVisible(i) && !flock->isRemovingBoid(i)) ++counts[sp];
  }
  stageCompleted = true;
  for (int c : counts)
    if (c > 1) stageCompleted = false;
  fillEvaluator->copyPoints(*loopEvaluator);
  fillEvaluator->fillPolygon();
  return bad;
}

void eSurroundComanche::update(eAnimate* player) {
  eUIItemBase::update(player);
  if (!loopEvaluator) return;
  // The scene's step, whatever the rate of the item actor's own animation.
  const float dt = sceneStep();
  if (fade > 0.0f) {
    fade -= kFadeStep * dt;
    if (fade < 0.0f) {
      fade = 0.0f;
      hideCarriages();
    }
  }
  for (eRef<eTriMesh>& m : carriageMeshes) m->setAlpha(fade);
  bool bad = false;
  if (drawing) {
    editing([&] {
      if (loopEvaluator->setNewPoint(eInputManager::getCursorPos()) && loopEvaluator->isIntersection() && flock)
        bad = judge();
    });
    if (drawing) fade = 1.0f;
  }
  placeCarriages();
  if (!flock) return;
  for (int i = 0; i < flock->getNumBoids(); ++i)
    if (flock->isRemovingBoid(i)) flock->lerpBoidPos(i, dt);
  if (bad && actor) sendv(actor, "badSurround");
  if (flock->getMsg() && actor) sendv(actor, "surrounded");
  if (stageCompleted && flock->removingCompleted()) {
    if (actor) sendv(actor, "levelCompleted");
    stageCompleted = false;
  }
}

// ---- Carriages ----

void eSurroundComanche::hideCarriages() {
  for (eRef<eTransform>& t : carriageTransforms) t->setFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
}

void eSurroundComanche::showCarriage(int i, const ePoint2& pos, float degrees) {
  if (i < 0 || i >= carriageTransforms.length()) return;
  eTransform* t = carriageTransforms[i];
  t->setFlags(eNode::kEnabled, true);
  t->setPos(ePoint3(pos.x, pos.y, 0.0f));
  t->setRot(eQuat(eAxisAngle(ePoint3(0.0f, 0.0f, 1.0f), saturatedInt(degrees * 182.044f), true)));
}

void eSurroundComanche::placeCarriages() {
  if (!loopEvaluator) return;
  const std::vector<ePoint2> pts = loopEvaluator->getPoints();
  if (pts.size() < 2) return;
  float acc = 0.0f;
  ePoint2 prev = pts[0];
  int k = 0;
  for (std::size_t n = 1; n < pts.size(); ++n) {
    const ePoint2 cur = pts[n];
    for (;;) {
      const float dx = cur.x - prev.x, dy = cur.y - prev.y;
      const float len = std::sqrt(dx * dx + dy * dy);
      if (acc + len <= kCarriageGap) {
        acc += len;
        prev = cur;
        break;
      }
      const float t = (kCarriageGap - acc) / len;
      const ePoint2 q((1.0f - t) * prev.x + t * cur.x, (1.0f - t) * prev.y + t * cur.y);
      ePoint2 d(dx, dy);
      if (len != 0.0f) d = ePoint2(dx / len, dy / len);
      if (k < kCarriages) {
        const float degrees = std::atan2(d.x, d.y) * kDegreesPerRadian + 90.0f;
        showCarriage(k, ePoint2(q.x * ORTHO_W / kTextureSide, q.y * ORTHO_H / kTextureSide), degrees);
        ++k;
      }
      const float rest = len - (kCarriageGap - acc);
      acc = 0.0f;
      if (rest >= kCarriageGap) {
        prev = q;
        continue;
      }
      acc = rest;
      prev = cur;
      break;
    }
  }
}

void eSurroundComanche::draw(eDrawContext* dc) {
  if (!dc || !loopMaterial || !fillMaterial) return;
  const ePoint3 white(1.0f, 1.0f, 1.0f);
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  dc->setMaterial(fillMaterial, 0);
  drawTexturedAlphaRect(0.0f, 0.0f, ORTHO_W, ORTHO_H, white, kFillAlpha * fade);
  dc->setMaterial(loopMaterial, 0);
  drawTexturedAlphaRect(0.0f, 0.0f, ORTHO_W, ORTHO_H, white, kLoopAlpha * fade);
  dc->endOrtho2D();
}
