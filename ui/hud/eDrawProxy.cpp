#include "ui/hud/eDrawProxy.h"

#include "engine/render/eDrawContext.h"

E_REGISTER(eDrawProxy, eNode, 0x5a73822);

eDrawProxyTarget::~eDrawProxyTarget() {
  if (proxy) proxy->target = nullptr;
}

eDrawProxy::eDrawProxy(eDrawProxyTarget* t) : target(t) {
  if (target) target->proxy = this;
  flags |= kProxyFlags;
}

eDrawProxy::~eDrawProxy() {
  if (target && target->proxy == this) target->proxy = nullptr;
}

void eDrawProxy::innerDraw(eDrawContext* dc) {
  if (!target) return;
  dc->syncTransform();
  target->draw(dc);
}
