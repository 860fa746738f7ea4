#include "engine/scene/eNode.h"

#include <ostream>

#include "engine/anim/eIKLimbSlaveCtrl.h"
#include "engine/render/eDrawContext.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "foundation/eArchive.h"
#include "foundation/eCloner.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eNode, eRefCounter, 0x8000);

namespace {
constinit eNodeLink installedNodeLink{};
}  // namespace

const eNodeLink& nodeLink() { return installedNodeLink; }
void setNodeLink(const eNodeLink& link) { installedNodeLink = link; }

int eNode::_InstanceCount = 0;
bool eNode::_IsDumpVisCtrlEnabled = false;

eNode::eNode() { ++_InstanceCount; }

eNode::eNode(const eString& name, eGroup* parent) : name(name) {
  ++_InstanceCount;
  if (parent) attachTo(parent, -1);
}

eNode::eNode(eNode& source, eCloner& cloner)
    : eRefCounter(source, cloner),
      colour(source.colour),
      name(source.name),
      alBox(cloner.clone(source.alBox)),
      flags(source.flags),
      sphBound(source.sphBound),
      noCollisionFlags(source.noCollisionFlags),
      visMask(source.visMask),
      alpha(source.alpha) {
  ++_InstanceCount;
  // IK chain proxies belong to one limb chain each.
  visCtrl = cloneCtrl(cloner, source.visCtrl.get(), &eIKLimbChainProxy::_TypeInfo);
}

eNode::~eNode() {
  --_InstanceCount;
  unregisterObjectInTheObjects(this);
}

eObject* eNode::clone(eCloner&) { return nullptr; }

void eNode::serialize(eArchive& ar) {
  eRefCounter::serialize(ar);
  ar << name;
  ar.serializeObject(parent);
  // The ancestors read before are a chain that ends; this node must not be in
  // it. A parent read whole already (written inside this record) lists it.
  if (ar.isLoading() && parent) {
    for (const eGroup* g = parent; g; g = g->parent)
      if (g == this) ar.broken("node '%s' is its own ancestor.", *name);
    if (!ar.isBeingRead(parent) && parent->indexOfChild(this) < 0)
      ar.broken("node '%s' is not a child of its parent '%s'.", *name, *parent->name);
  }
  ar << colour << alBox << flags;
  if (!ar.isLoading() && sphBound.isEmpty()) sphBound.centre = ePoint3(0, 0, 0);
  ar << sphBound << visCtrl << noCollisionFlags;
  if (ar.isLoading()) flags |= kEnabledAtBegin;
  const int version = ar.getVersion();
  if (version >= kVersionVisMask32) {
    ar << visMask;
  } else if (version >= kVersionVisMask16) {
    s16 mask = static_cast<s16>(visMask);
    ar << mask;
    if (ar.isLoading()) visMask = static_cast<u32>(static_cast<s32>(mask));  // 0xFFFF: all ones
  } else if (ar.isLoading()) {
    visMask = 0xFFFFFFFF;
  }
  if (version < kVersionDrawAnyPass && (flags & (kDrawPass1 | kDrawPass2))) flags |= kDrawAnyPass;
}

// ---- Tree links ----

void eNode::detach() {
  if (parent) parent->detachChild(this);
}

void eNode::attachTo(eGroup* g, int index) { g->attachChild(this, index); }

eTransform* eNode::getParentTransform() {
  if (!parentTransform)
    for (eGroup* p = parent; p; p = p->parent)
      if (p->instanceOf(&eTransform::_TypeInfo)) return parentTransform = static_cast<eTransform*>(p);
  return parentTransform;
}

eNode* findParentWithALbox(eNode* n) {
  while (n && !n->getALBox()) n = n->getParent();
  return n;
}

// ---- Summaries ----

void eNode::setNoCollisionFlags(u32 f) {
  noCollisionFlags = static_cast<u16>(f);
  if (parent) parent->notifyChildCollisionChanged();
}

void eNode::setDrawPassMask(u32 mask) {
  if (mask & (kDrawPass1 | kDrawPass2)) mask |= kDrawAnyPass;
  const u32 old = flags & kDrawPassField;
  flags = (flags & ~kDrawPassField) | mask;
  if (parent && old != mask) parent->notifyChildDrawPassChanged();
}

void eNode::setSphBound(const eSphere& s) {
  sphBound = s;
  flags &= ~kSphBoundDirty;
  if (parent) parent->dirtySphBound();
}

void eNode::dirtySphBound() {
  for (eNode* n = this; n && !(n->flags & (kSphBoundStatic | kSphBoundDirty)); n = n->parent)
    n->flags |= kSphBoundDirty;
}

const eSphere& eNode::getSphBound() {
  if (isSphBoundDirty()) {
    recomputeSphBound();
    flags &= ~kSphBoundDirty;
  }
  return sphBound;
}

// ---- Passes ----

void eNode::update(eAnimate* anim, float, float, const eSRP*, bool) {
  if (!visCtrl) return;
  alpha = visCtrl->getValue(anim);
  setFlags(kVisible, alpha >= kMinVisibleAlpha);
}

void eNode::outerDraw(eDrawContext* dc) {
  if (alpha >= kOpaqueAlpha) {
    innerDraw(dc);
  } else if (alpha > 0.0f) {
    const float previous = dc->pushOpacity(alpha);
    innerDraw(dc);
    dc->popOpacity(previous);
  }
}

int eNode::traverse(eTraverseAction& action) { return action.action(this); }

u32 eNode::vfCull(eDrawContext* dc) { return dc->vfSphereCull(getSphBound()); }

void eNode::begin() {
  flags |= kEnabledAtBegin;
  registerObjectInTheObjects(this);
}

void eNode::end() { unregisterObjectInTheObjects(this); }

// ---- Names ----

eString eNode::getFullName() const {
  eString path = name;
  for (const eGroup* p = parent; p; p = p->parent) path = p->name + "/" + path;
  return path;
}

eString eNode::formatFullName() const {
  // Lighting groups are left out of paths.
  const eTypeInfo* const environment = installedNodeLink.environmentType;
  eString path = name;
  const eNode* below = this;
  for (const eGroup* p = parent; p; below = p, p = p->parent) {
    if (p->instanceOf(&eScene::_TypeInfo))
      path = "$/" + path;
    else if (!(p->name == below->name) && !p->name.startsWith("#") && !p->instanceOf(environment))
      path = p->name + "/" + path;
  }
  return path;
}

eString eNode::toString() const {
  auto bit = [this](u32 b, const char* set, const char* clear) { return (flags & b) ? set : clear; };
  const u16 nc = noCollisionFlags;
  auto nbit = [nc](u32 b, const char* letter) { return (nc & b) ? "_" : letter; };
  eString s = eString::printf(
      "[%s]: \"%s\"[%s%s%s{[0x%04X]%s%s%s%s%s}/%s%s%s%s%s%s%s%s%s%s%s] / rc=%i", getType()->getName(), *name,
      alBox ? "+/" : "-/", bit(kVisible, "V/", "H/"), isCollide() ? "C" : "_", nc, nbit(0x20, "H"),
      nbit(0x10, "S"), nbit(0x8, "C"), nbit(0x40, "E"), nbit(0x80, "O"), bit(kEnabled, "E/", "D/"),
      bit(kMoved, "WSD/", "_/"), bit(kSphBoundDirty, "SD/", "__/"), bit(kSphBoundStatic, "SS/", "__/"),
      bit(kNoVFC, "NoVFC/", "_/"), bit(kDrawPass1, "D1/", "_/"), bit(kDrawPass2, "D2/", "_/"),
      bit(kDrawPass3, "D3/", "_/"), bit(kDrawAnyPass, "DA/", "_/"), bit(kUpdated, "U/", "_/"),
      bit(kNoCommit, "T", "_"), getRefCount());
  if (alpha != 1.0f) s = s + eString::printf(" / alpha=%.2f", alpha);
  return s;
}

void eNode::dump(std::ostream& os, int indent) {
  const eString pad = eString::printf("%*s", indent, "");
  os << pad << "+ Node" << toString() << '\n';
  if (eisKeyToggled(':')) {
    const eSphere& s = getSphBound();
    os << pad << "   .sphBound: (" << s.centre.x << ", " << s.centre.y << ", " << s.centre.z << ") " << s.radius
       << '\n';
  }
  if (_IsDumpVisCtrlEnabled && visCtrl) {
    os << (visCtrl->isAnimated() ? "animated vis ctrl: " : "static vis ctrl: ");
    visCtrl->dump(os, indent);
  }
}

// ---- Messages ----

bool eNode::isMsgUpRoutable(const eMsg* msg) {
  return msg->equals("derid_stepped_onto") || msg->equals("derid_stepped_out") || msg->equals("destroy") ||
         msg->equals("touch") || msg->equals("untouch");
}

E_FEATURES(kNodeFeatures)
  E_MSG("show"),
  E_MSG("hide"),
  E_MSG("enable"),
  E_MSG("disable"),
  E_MSG("disableForever"),
  E_SIMPLE_PROC("setAlpha", eNode, setAlpha),
  E_SIMPLE_PROC("getAlpha", eNode, getAlpha),
  E_SIMPLE_PROC("getName", eNode, getName),
  E_SIMPLE_PROC("setName", eNode, setName),
  E_SIMPLE_PROC("detach", eNode, detach),
  E_SIMPLE_PROC("getParent", eNode, getParent),
E_FEATURES_END

int eNode::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kNodeFeatures, self, eRefCounter::handler);
  eNode* node = static_cast<eNode*>(self);
  struct FlagMsg {
    const char* name;
    u32 set, clear;
  };
  static constexpr FlagMsg kFlagMsgs[] = {
      {"show", kVisible, 0},      {"hide", 0, kVisible},
      {"enable", kEnabled, 0},    {"disable", 0, kEnabled},
      {"disableForever", 0, kEnabled | kEnabledAtBegin},
  };
  for (const FlagMsg& m : kFlagMsgs)
    if (msg->equals(m.name)) {
      node->flags = (node->flags | m.set) & ~m.clear;
      return 1;
    }
  // Options reach every class's handler without an object.
  if (node && node->parent && isMsgUpRoutable(msg)) return node->parent->vhandler(msg);
  return eRefCounter::handler(self, msg);
}
