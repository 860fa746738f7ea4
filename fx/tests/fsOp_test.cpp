#include <gtest/gtest.h>

#include "app/tests/appKit.h"
#include "fx/eFSGlowFX.h"
#include "fx/effects/eFSOp.h"

namespace {

struct FSOp : appKit::AppTest {};

struct Overlay : eFSOp {};

int send(eObject* to, const char* name, eRefCounter* param) {
  eRef<eMsg> msg(new eRefMsg(name, param));
  return to->vhandler(msg);
}

TEST_F(FSOp, JoinsThePostDrawListOnceWhileBegun) {
  eApplication app;
  eRef<Overlay> op(new Overlay);
  testing::internal::CaptureStdout();
  op->begin(nullptr, nullptr);
  op->begin(nullptr, nullptr);
  EXPECT_EQ(app.postDrawCallbacks.length(), 1);
  op->end(nullptr, nullptr);
  EXPECT_EQ(app.postDrawCallbacks.length(), 0);
  op->end(nullptr, nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("eFSOp::begin() PostDrawCallback already registered."), std::string::npos);
  EXPECT_NE(out.find("eFSOp::end() PostDrawCallback already unregistered."), std::string::npos);
}

TEST_F(FSOp, ColourAndAlphaFromScripts) {
  eRef<Overlay> op(new Overlay);
  EXPECT_EQ(send(op, "setColor", new eFloatTriple(0.0f, 0.5f, 0.25f)), 1);
  EXPECT_EQ(op->color[1], 0.5f);
  EXPECT_EQ(op->color[2], 0.25f);
  EXPECT_EQ(send(op, "setColor", new eFloat(1.0f)), -1);  // not a colour: passed on
  EXPECT_EQ(send(op, "alpha_set", new eFloat(0.75f)), 1);
  EXPECT_EQ(op->alpha.computeValue(), 0.75f);
  op->restart();
  EXPECT_EQ(op->alpha.computeValue(), 0.0f);
}

TEST_F(FSOp, GlowStartsAtZeroOutsideThePostDrawList) {
  eApplication app;
  eRef<eObject> made(eFSGlowFX::_TypeInfo.newObject());
  auto* glow = static_cast<eFSGlowFX*>(made.get());
  EXPECT_EQ(glow->getName(), "glow");
  EXPECT_EQ(theFSGlowFX.getName(), "glow");
  glow->glow.set(3.0f);
  glow->begin(nullptr, nullptr);
  EXPECT_EQ(glow->glow.computeValue(), 0.0f);
  EXPECT_EQ(app.postDrawCallbacks.length(), 0);
  EXPECT_EQ(send(glow, "setColor", new eFloatTriple(1, 0, 0)), 1);  // eFSOp's interface
  glow->end(nullptr, nullptr);
}

}  // namespace
