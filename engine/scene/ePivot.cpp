#include "engine/scene/ePivot.h"

#include <cmath>
#include <iostream>

#include "engine/render/eMatrixStack.h"
#include "foundation/angleUnits.h"
#include "foundation/console.h"
#include "foundation/eArchive.h"
#include "foundation/eGeom.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/saturatedInt.h"

E_REGISTER(ePivot, eTransform, 0xAA3456);

namespace {
constinit ePivotLink installedPivotLink{};
}  // namespace

const ePivotLink& pivotLink() { return installedPivotLink; }
void setPivotLink(const ePivotLink& link) { installedPivotLink = link; }

ePivot::ePivot() { flags |= kPivotDefaults; }

ePivot::ePivot(const eString& name, eGroup* parent) : eTransform(name, parent) { flags |= kPivotDefaults; }

// Tracks are shared; the copy starts its first track.
ePivot::ePivot(ePivot& source, eCloner& cloner) : eTransform(source, cloner), initial(source.initial) {
  for (eTrack* t : source.player.tracks) player.addTrack(t);
  if (player.numTracks() < 2)
    player.quartz(0, 0);
  else
    player.play(0, 0, 0, 0);
  player.paused = source.player.paused;
  player.autoplay = source.player.autoplay;
}

// The skinned meshes below hold their bones, which usually sit in this tree.
ePivot::~ePivot() { pivotLink().unrefPhysiqueBones(this); }

eObject* ePivot::clone(eCloner& cloner) { return new ePivot(*this, cloner); }

float ePivot::getRotZ() const { return computeYaw(world.rotation) * kDegreesPerRadian; }

eSRP ePivot::getSRPCtrlDelta() {
  if (!srpCtrl) return eSRP(eCtorIDENTITY);
  return hasFlags(kBlendedDelta) ? srpCtrl->getDelta(&player) : srpCtrl->getDelta(&player.newest());
}

// ---- Passes ----

void ePivot::update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) {
  prevWorld = world;
  if (player.paused)
    player.delta = dt;
  else
    player.update(dt, time, anim);
  if (hasFlags(kCtrlEval) && (srpCtrl || outerCtrl)) {
    const eSRP before = local;
    if (outerCtrl) {
      local = outerCtrl->getValue(player.outerTime);
    } else if (hasFlags(kRelativeCtrl)) {
      local = getSRPCtrlDelta() + local;
      eQuat& q = local.rotation;
      const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
      if (n != 0.0f) {
        const float inv = 1.0f / std::sqrt(n);
        q = eQuat(q.x * inv, q.y * inv, q.z * inv, q.w * inv);
      }
    } else {
      local = srpCtrl->getValue(&player);
    }
    if (local != before) dirtySphBound();
  }
  updatePivot(dt);
  if (parentMoved && !hasFlags(kSRPInheritance)) dirtySphBound();
  if (parentSRP && hasFlags(kSRPInheritance))
    eSRP::concat(world, *parentSRP, local);
  else
    world = local;
  const bool moved = parentMoved || world != prevWorld;
  if (alBox) alBox->setPos(world.position);
  eGroup::update(hasFlags(kAnimInheritance) ? anim : &player, dt, time, &world, moved);
}

void ePivot::restart(eAnimate* anim) {
  if (isTerminal()) return;
  player.restart();
  local = initial;
  eTransform* p = getParentTransform();
  world = p && hasFlags(kSRPInheritance) ? local + p->getWorldSRP() : local;
  prevWorld = world;
  eGroup::restart(hasFlags(kAnimInheritance) ? anim : &player);
  if (alBox) alBox->setPos(world.position);
  dirtySphBound();
}

void ePivot::commitPivot() {
  if (!isTerminal() && player.wasStateChanged()) terminalize();
}

void ePivot::commit() {
  commitPivot();
  eTransform::commit();
}

void ePivot::begin() {
  flags &= ~kTerminal;
  eNode::begin();
}

void ePivot::pause() { player.pause(); }
void ePivot::resume() { player.resume(); }

void ePivot::recomputeSphBound() {
  if (hasFlags(kSRPInheritance)) {
    eTransform::recomputeSphBound();
    return;
  }
  // Local is the world transform: map the children's union into the world,
  // then back into the space of the parent transform.
  eGroup::recomputeSphBound();
  if (sphBound.isEmpty()) return;
  eSRP_xform(local, sphBound, sphBound);
  if (eTransform* p = getParentTransform()) eSRP_xform(p->getWorldSRP().inverse(), sphBound, sphBound);
}

void ePivot::postLoadLocalSRP() {
  if (hasFlags(kSRPInheritance))
    eTransform::postLoadLocalSRP();
  else
    world = local;
}

void ePivot::applyTransformToModelviewStack(eMatrixStack& stack) {
  if (!hasFlags(kSRPInheritance)) stack.loadView();
  stack.mult(local);
}

void ePivot::dump(std::ostream& os, int indent) {
  eTransform::dump(os, indent);
  player.dumpTracks(os);
}

// ---- Record ----

void ePivot::serialize(eArchive& ar) {
  eTransform::serialize(ar);
  player.serialize(ar);
  if (!ar.isStateOnly()) {
    u32 reserved = 0;
    ar << reserved;
  }
  if (ar.isLoading()) initial = local;
}

// ---- Messages ----

void ePivot::playMsg(eMsg* msg) {
  eRefCounter* param = msg->instanceOf(&eRefMsg::_TypeInfo) ? static_cast<eRefMsg*>(msg)->getParam() : nullptr;
  int track = 0;
  if (param && param->instanceOf(&eFloat::_TypeInfo)) {
    const float v = static_cast<eFloat*>(param)->value;
    track = saturatedInt(v);
    if (track < 0 || track >= player.numTracks()) {
      std::cout << ered << *getFullName() << " trackID " << track << " out of range." << enormal << eendl;
      return;
    }
  } else if (param && param->instanceOf(&eString2::_TypeInfo)) {
    const eString& anim = static_cast<eString2*>(param)->value;
    track = player.getAnimByName(anim);
    if (track < 0) {
      std::cout << ered
                << *eString::printf("WARNING: ePivot::play(): Anim <%s> not found in actor '%s'.\n", *anim, *name)
                << enormal;
      return;
    }
  }
  player.play(track, 0, 0, 0);
}

E_FEATURES(kPivotFeatures)
  E_MSG("play"),
  E_MSG("play", eFloat),
  E_MSG("play", eString2),
  E_MSG("pause"),
  E_MSG("resume"),
  E_MSG("restart"),
  E_MSG("setPos", eTransform),
  E_MSG("setRot", eTransform),
  E_MSG("setScl", eFloat),
  E_MSG("setRotZ", eFloat),
  E_MSG("setInitialPosRot", eTransform),
  E_MSG("setCtrlBlendEnabled"),
  E_MSG("setCtrlBlendDisabled"),
  E_MSG("disableRelativeCtrl"),
  E_MSG("enableRelativeCtrl"),
  E_MSG("enableSRPInheritance"),
  E_MSG("disableSRPInheritance"),
  E_MSG("enableAnimInheritance"),
  E_MSG("disableAnimInheritance"),
  E_MSG("setRate", eFloatPair),
  E_MSG("setRate", eFloat),
  E_SIMPLE_PROC("getRotZ", ePivot, getRotZ),
  E_SIMPLE_PROC("numTracks", ePivot, numTracks),
  E_SIMPLE_PROC("isAtEndOfTrack", ePivot, isAtEndOfTrack),
  E_SIMPLE_PROC("setOuterTime", ePivot, setOuterTime),
  E_SIMPLE_PROC("restartOuterAnim", ePivot, restartOuterAnim),
  E_SIMPLE_PROC("pauseOuterAnim", ePivot, pauseOuterAnim),
  E_SIMPLE_PROC("resumeOuterAnim", ePivot, resumeOuterAnim),
  E_STACK_PROC("setInitialPos", ePivot, setInitialPosT, T_VOID, T_PT3F),
  E_STACK_PROC("setInitialRot", ePivot, setInitialRotT, T_VOID, T_QUATF),
  E_STACK_PROC("setInitialScl", ePivot, setInitialSclT, T_VOID, T_FLOAT),
  E_STACK_PROC("getInitialPos", ePivot, getInitialPosT, T_PT3F),
  E_STACK_PROC("getInitialRot", ePivot, getInitialRotT, T_QUATF),
  E_STACK_PROC("getInitialScl", ePivot, getInitialSclT, T_FLOAT),
E_FEATURES_END

ePivot* asActor(eNode* node) {
  if (!node || !node->instanceOf(&ePivot::_TypeInfo)) return nullptr;
  ePivot* p = static_cast<ePivot*>(node);
  return p->isActor() ? p : nullptr;
}

namespace {

// step(actor) for each actor from node down, root first, as a traversal
// visits them: every node held while it and its subtree are walked, and a
// group's count read again at every step, so that a step may attach or
// detach nodes.
template <class Step>
void forEachActor(eNode* node, Step step) {
  if (!node) return;
  eRef<eNode> hold(node);
  if (ePivot* a = asActor(node)) step(a);
  if (node->instanceOf(&eGroup::_TypeInfo)) {
    eGroup* g = static_cast<eGroup*>(node);
    for (int i = 0; i < g->numChildren(); ++i) forEachActor(g->getIthChild(i), step);
  }
}

}  // namespace

void launchScene(eNode* root) {
  forEachActor(root, [](ePivot* a) { a->launch(); });
}
void postRestartScene(eNode* root) {
  forEachActor(root, [](ePivot* a) { a->postRestart(); });
}

int ePivot::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kPivotFeatures, self, eTransform::handler);
  ePivot* pivot = static_cast<ePivot*>(self);
  eRefCounter* param = msg->instanceOf(&eRefMsg::_TypeInfo) ? static_cast<eRefMsg*>(msg)->getParam() : nullptr;
  auto as = [param](const eTypeInfo* t) { return param && param->instanceOf(t) ? param : nullptr; };
  eTransform* other = static_cast<eTransform*>(as(&eTransform::_TypeInfo));
  eFloat* f = static_cast<eFloat*>(as(&eFloat::_TypeInfo));

  struct FlagMsg {
    const char* name;
    u32 flag;
    bool on;
  };
  static constexpr FlagMsg kFlagMsgs[] = {
      {"setCtrlBlendEnabled", kBlendedDelta, true},    {"setCtrlBlendDisabled", kBlendedDelta, false},
      {"enableRelativeCtrl", kCtrlEval, true},         {"disableRelativeCtrl", kCtrlEval, false},
      {"enableSRPInheritance", kSRPInheritance, true}, {"disableSRPInheritance", kSRPInheritance, false},
      {"enableAnimInheritance", kAnimInheritance, true}, {"disableAnimInheritance", kAnimInheritance, false},
  };
  for (const FlagMsg& m : kFlagMsgs)
    if (msg->equals(m.name)) {
      pivot->setFlags(m.flag, m.on);
      if (m.flag == kSRPInheritance) pivot->dirtySphBound();
      return 1;
    }

  if (msg->equals("play")) {
    if (!pivot->isTerminal()) pivot->playMsg(msg);
    return 1;
  }
  if (msg->equals("pause") || msg->equals("resume")) {
    msg->equals("pause") ? pivot->pause() : pivot->resume();
    return 1;
  }
  if (msg->equals("restart")) {
    pivot->restart(&pivot->player);
    launchScene(pivot);
    return 1;
  }
  // These three answer as an unhandled message does, so that a proxy offers
  // them to its next child too.
  if ((msg->equals("setPos") || msg->equals("setRot")) && other) {
    msg->equals("setPos") ? pivot->setPos(other->getWorldSRP().position) : pivot->setRot(other->getWorldSRP().rotation);
    return -1;
  }
  if (msg->equals("setInitialPosRot") && other) {
    eSRP t = other->getWorldSRP();
    t.scale = pivot->initial.scale;
    pivot->initial = t;
    std::cout << "setInitialSRP: " << t << eendl;
    return -1;
  }
  if (msg->equals("setScl") && f) {
    pivot->setScl(f->value);
    return 1;
  }
  if (msg->equals("setRotZ") && f) {
    const int units = unitsOfDegrees(f->value);
    const int half = ((units / 2) % 32768 + 32768) % 32768;
    const float h = static_cast<float>(half) * 6.2831855f / 65536.0f;
    pivot->setRot(eQuat(0, 0, std::sin(h), std::cos(h)));
    return 1;
  }
  if (msg->equals("setRate") && param) {
    if (eFloatPair* p = static_cast<eFloatPair*>(as(&eFloatPair::_TypeInfo)))
      pivot->player.setRate(p->a, p->b);
    else if (f)
      pivot->player.setRate(f->value, 0);
    return 1;
  }
  return eTransform::handler(self, msg);
}
