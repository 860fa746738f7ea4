#include "game/camera/cameraHelpers.h"

#include "engine/render/eEnvironment.h"
#include "engine/scene/eScene.h"
#include "foundation/eMsg.h"

namespace {

// The packed colour word holds red, green and blue from its high byte down.
constexpr u32 kRed = 0xFF000000u, kGreen = 0x00FF0000u, kBlue = 0x0000FF00u;

u32 markColour(int index) {
  switch (index) {
    case 0: return kRed;
    case 1: return kGreen;
    case 2: return kBlue;
    default: return kRed | kGreen;
  }
}

}  // namespace

eNode* getSplineFromMsg(eMsg* msg, int index, bool) {
  eNode* node = objectAs<eNode>(paramOf(msg));
  if (!node) return nullptr;
  node->setColor(markColour(index));
  for (eNode* n = node; n; n = n->getParent()) {
    if (n->instanceOf(&eEnvironment::_TypeInfo) || n->instanceOf(&eScene::_TypeInfo)) break;
    n->setSphBound(eSphere(ePoint3(0, 0, 0), 1000000.0f));
    n->setSphBoundStatic(true);
  }
  return node;
}
