// The draw proxy: its target draws inside the node's opacity, not at alpha 0,
// not with the enabled bit cleared, even far outside the view; a proxy
// without a target (or whose target went) draws nothing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/scene/content/compileScene.h"
#include "ui/hud/eDrawProxy.h"
#include "ui/hud/tests/hudKit.h"

namespace {

using hudKit::HudTest;

// Keeps the opacity each draw ran at.
struct Recorder : eDrawProxyTarget {
  void draw(eDrawContext*) override { opacities.push_back(eDrawContext_opacity); }
  std::vector<float> opacities;
};

struct DrawProxyTest : HudTest {
  // One frame of the scene.
  void drawScene() {
    compileScene(scene);
    eRef<eObserver> obs = new eObserver;
    scene->draw(&dc, obs);
  }
};

TEST_F(DrawProxyTest, TheTargetDrawsInsideTheProxysAlphaWhileEnabled) {
  Recorder r;
  eDrawProxy* proxy = new eDrawProxy(&r);
  ortho->attachChild(proxy, -1);
  EXPECT_EQ(r.proxy, proxy);
  EXPECT_EQ(proxy->getFlags() & 0x20800040u, 0x20800040u);
  struct Case {
    float alpha;
    bool enabled;
    std::vector<float> drawn;
  } cases[] = {{1.0f, true, {1.0f}}, {0.5f, true, {0.5f}}, {0.0f, true, {}}, {1.0f, false, {}}};
  for (const Case& c : cases) {
    proxy->setAlpha(c.alpha);
    proxy->setFlags(eNode::kEnabled, c.enabled);
    r.opacities.clear();
    drawScene();
    EXPECT_EQ(r.opacities, c.drawn) << "alpha " << c.alpha << (c.enabled ? " enabled" : " disabled");
  }
}

TEST_F(DrawProxyTest, AProxyFarOutsideTheViewStillDraws) {
  Recorder r;
  eTransform* far = new eTransform(eString("far"), scene);
  far->setPos(ePoint3(1e6f, -1e6f, 1e6f));
  far->setFlags(eNode::kNoVFC, true);  // only the proxy's own test counts
  far->attachChild(new eDrawProxy(&r), -1);
  drawScene();
  EXPECT_EQ(r.opacities.size(), 1u);
}

TEST_F(DrawProxyTest, AProxyWithoutTargetDrawsNothing) {
  eDrawProxy* orphan = static_cast<eDrawProxy*>(eDrawProxy::_TypeInfo.newObject());
  ortho->attachChild(orphan, -1);
  EXPECT_EQ(orphan->target, nullptr);
  {
    Recorder gone;
    ortho->attachChild(new eDrawProxy(&gone), -1);
  }  // the target goes first: its proxy stays and draws nothing
  drawScene();
  Recorder r;
  {
    eRef<eDrawProxy> p = new eDrawProxy(&r);
  }  // the proxy goes first: the target forgets it
  EXPECT_EQ(r.proxy, nullptr);
}

}  // namespace
