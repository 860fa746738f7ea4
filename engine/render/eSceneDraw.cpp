// Scene drawing: one frame of the current scene from an observer, its passes
// and the one-frame scene dump.
#include "engine/anim/eAnimate.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eDumpAction.h"
#include "engine/render/eObserver.h"
#include "engine/render/eWSGroup.h"
#include "engine/scene/eScene.h"

eDumpAction dumper;

namespace {

constexpr u32 kPassBase = eNode::kVisible;
const char* const kSeparator =
    "// ----------------------------------------------------------------------------- // ";

void drawPass(eScene* scene, eDrawContext* ctx, u32 mask) {
  ctx->drawPassMask = mask;
  scene->eTransform::outerDraw(ctx);
  ctx->flushMultiMatrix(nullptr);
}

}  // namespace

void eScene::draw(eDrawContext* ctx, eObserver* obs) {
  ctx->setGlobalAmbient(ePoint4(globalAmbient[0], globalAmbient[1], globalAmbient[2], globalAmbient[3]));
  ctx->beginFrame(obs);
  ctx->matrixStack.push();
  theVisMask = evalVis(ctx);
  draw2Passes(ctx, obs);
  ctx->matrixStack.pop();
  for (eALBox* box : collisionMgr.boxes)
    if (box) box->draw(ctx);
  ctx->endFrame();
  if (eisKeyToggled('^')) {
    dumper << kSeparator << std::endl << "// end of scene dump" << std::endl;
    esetKeyToggleCount('^', 0);
  }
}

void eScene::draw2Passes(eDrawContext* ctx, eObserver*) {
  const bool split = !eisKeyToggled('"');
  const u32 base = eisKeyToggled('v') ? kPassBase : kPassBase | eNode::kEnabled;
  const bool dump = eisKeyToggled('^');
  if (dump) dumper << kSeparator << std::endl << "pass#1" << std::endl;
  drawPass(this, ctx, split ? base | kDrawPass1 : base);
  if (split) {
    if (dump) dumper << kSeparator << std::endl << "pass#2" << std::endl;
    drawPass(this, ctx, base | kDrawPass2);
  }
  if (eisKeyToggled('w')) {
    ctx->setCullFace(GX_CULL_FRONT);
    drawPass(this, ctx, base | kDrawPass3);
  }
  ctx->setCullFace(GX_CULL_FRONT);
  // Batches nobody flushed (their controllers were not drawn) end with the frame.
  eDrawContext_discardWS();
}
