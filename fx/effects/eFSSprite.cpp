#include "fx/effects/eFSSprite.h"

#include <cstddef>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/scene/eKeyToggles.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/gle.h"
#include "sdk/host/options.h"

E_REGISTER(eFSSprite, eFSOp, 0xff777790);
// The script interface is eFSOp's: the class declares no handler of its own.
constinit eTypeInfo eFSMB::_TypeInfo("eFSMB", 0xff777791, &eFSOp::_TypeInfo, &eFSMB::newObject, &eFSOp::handler, 0);
eObject* eFSMB::newObject() { return eNewObject<eFSMB>(); }
u32 eFSMB_ClassID = eTypeInfo::registerTypeInfo(&eFSMB::_TypeInfo);

bool eFSSprite::_NoFSS = false;

eFSSprite theFSSprite;
eFSMB theFSMB;
bool theFSMB_isDisabled = false;

namespace {

// The begun sprites that draw through the post-anti-aliasing callback.
eArray<eFSSprite*>& globalSprites() {
  static eArray<eFSSprite*> sprites;
  return sprites;
}

}  // namespace

// ---- eFSSprite ----

eFSSprite::eFSSprite() {
  material.setTwoSided(true);
  if (this == &theFSSprite) {
    setName("fsSprite");
    mkRef();
  }
}

eFSSprite::~eFSSprite() {
  globalSprites().removeOrdered(this);
}

void eFSSprite::begin(Actor* a, State* s) {
  eFSOp::begin(a, s);
  material.setTranspMode(static_cast<eMaterial::TranspMode>(blendMode));
  material.upload();
  player = theMPGame.findPlayer(a);
  if (player < 0) {
    if (globalSprites().find(this) < 0) globalSprites().add(this);
    gleSetPostAACallback(postAACallback);
  }
}

void eFSSprite::update(eAnimate*) {
  if (player < 0) return;
  const int slot = theMPGame.activeViewport >= 0 ? theNetMgr.convertAvatarToPlayer(static_cast<u8>(player)) : player;
  if (slot < 0 || slot >= eMPGame::kMaxViewports) return;
  if (eMPViewport* v = theMPGame.convertActorNameToMPViewport(theMPGame.getPlayer(slot))) v->setPostDrawOp(this);
}

void eFSSprite::end(Actor* a, State* s) {
  // Nothing keeps drawing an ended sprite: not the callback, not a viewport.
  // The callback itself goes only with a null actor's end.
  globalSprites().removeOrdered(this);
  if (!a) gleSetPostAACallback(nullptr);
  for (eMPViewport& v : theMPGame.viewports)
    if (v.postDrawOp == this) v.setPostDrawOp(nullptr);
  eFSOp::end(a, s);
}

void eFSSprite::restart() {
  eFSOp::restart();
  fxDisabled = false;
}

void eFSSprite::postDraw(eDrawContext* dc) { draw(dc); }

void eFSSprite::postAACallback() {
  eDrawContext* dc = eDrawContext::_Current;
  theFSSprite.draw(dc);
  for (eFSSprite* s : globalSprites())
    if (s != &theFSSprite) s->draw(dc);
}

void eFSSprite::draw(eDrawContext* dc) {
  if (_NoFSS || suppressed || fxDisabled || !dc) return;
  const float a = alpha.computeValue();
  if (egetKeyToggleCount('\\') % 13 == 1) {
    userRName = "alpha * 50.f + 10.f";
    userRData = a * 50.0f + 10.0f;
  }
  if (a > 0.0f) drawFullscreenRect(dc, a);
}

void eFSSprite::drawFullscreenRect(eDrawContext* dc, float a) {
  dc->beginOrtho2D(0.0f, 1.0f, 0.0f, 1.0f);
  dc->setMaterial(&material, 0);
  drawTexturedAlphaRect(0.0f, 0.0f, 1.0f, 1.0f, ePoint3(color[0], color[1], color[2]), a);
  dc->endOrtho2D();
}

namespace {
constexpr host::Option kFSSpriteOptions[] = {
    {"-nofss", false, "no full-screen sprites"},
};
constexpr host::OptionTable kFSSpriteOptionTable{"eFSSprite", kFSSpriteOptions};
}  // namespace

const host::OptionTable& eFSSprite::optionTable() { return kFSSpriteOptionTable; }

E_FEATURES(kFSSpriteFeatures)
  E_MSG("disableFx"),
  E_MSG("enableFx"),
  E_ICONST("TM_BLEND", eMaterial::TM_BLEND),
  E_ICONST("TM_ADDITIVE", eMaterial::TM_ADDITIVE),
  E_IPROP("blendMode", eFSSprite, blendMode, eMaterial::TM_BLEND),
E_FEATURES_END

int eFSSprite::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kFSSpriteFeatures, self, eFSOp::handler);
  if (const eString* option = optionOf(msg, kFSSpriteOptionTable); option && *option == "-nofss") {
    _NoFSS = true;
    return 1;
  }
  auto* s = static_cast<eFSSprite*>(self);
  if (s && msg->equals("disableFx")) {
    s->fxDisabled = true;
    return 1;
  }
  if (s && msg->equals("enableFx")) {
    s->fxDisabled = false;
    return 1;
  }
  return eFSOp::handler(self, msg);
}

// ---- eFSMB ----

eFSMB::eFSMB() {
  if (this == &theFSMB) {
    setName("fsmb");
    mkRef();
  }
}

void eFSMB::begin(Actor* a, State* s) {
  eFSOp::begin(a, s);
  gleSetFSMBAlphaCtrl(&alpha);
  alpha.set(0.0f);
}

void eFSMB::end(Actor* a, State* s) {
  gleSetFSMBAlphaCtrl(nullptr);
  eFSOp::end(a, s);
}
