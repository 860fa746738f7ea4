// eDrawProxy: a scene node whose one job is to call the draw operation of
// the object it stands for, an eDrawProxyTarget. HUD items and buttons are
// gadgets or plain objects, not nodes, yet they must draw at their moment of
// the scene's drawing, under the HUD's UI groups: each makes one proxy for
// itself and hangs it under its item root (or a UI group). The scene's
// traversal reaches the proxy in the blended pass; the proxy loads the
// transform the traversal built for it and calls the target.
//
//   class eMyGauge : public eUIItemBase, public eDrawProxyTarget {
//     void begin(Actor* a, State* s) override {
//       eUIItemBase::begin(a, s);
//       getItemRoot()->attachChild(new eDrawProxy(this), -1);   // sets proxy
//     }
//     void draw(eDrawContext* dc) override { dc->beginOrtho2D(...); ... }
//   };
//
// Invariants: a proxy made with a target and that target's `proxy` point at
// each other until either goes; neither owns the other (the proxy's parent
// group holds it). Whichever is destroyed first clears the other's pointer,
// so a proxy that outlives its target draws nothing, and a target never
// reaches a freed proxy.
//
// The inherited outerDraw decides whether the target draws: alpha 0 or less
// not at all, below 1 inside a pushed opacity of the alpha. The proxy is never
// frustum-culled. A proxy made by the registry (no target) draws nothing.
#pragma once
#include "engine/scene/eNode.h"

class eDrawContext;
class eDrawProxy;

class eDrawProxyTarget {
 public:
  eDrawProxyTarget() = default;
  eDrawProxyTarget(const eDrawProxyTarget&) = delete;
  eDrawProxyTarget& operator=(const eDrawProxyTarget&) = delete;
  // The proxy, when it is still there, loses its target.
  virtual ~eDrawProxyTarget();
  virtual void draw(eDrawContext* dc) = 0;

  eDrawProxy* proxy = nullptr;  // not owned
};

class eDrawProxy : public eNode {
 public:
  E_CLASS(eDrawProxy)
  // The node flags every proxy with a target gets: never frustum-culled,
  // drawn in the blended pass.
  static constexpr u32 kProxyFlags = kNoVFC | kDrawAnyPass | kDrawPass2;

  eDrawProxy() = default;
  // Stores the target, points its proxy here and adds kProxyFlags.
  explicit eDrawProxy(eDrawProxyTarget* target);
  // The target, when it is still there, loses its proxy.
  ~eDrawProxy() override;

  // syncTransform, then the target's draw; nothing without a target.
  void innerDraw(eDrawContext* dc) override;
  u32 vfCull(eDrawContext*) override { return kNoVFC; }

  eDrawProxyTarget* target = nullptr;  // not owned
};

extern u32 eDrawProxy_ClassID;
