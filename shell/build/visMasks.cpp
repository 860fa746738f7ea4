#include "shell/build/visMasks.h"

#include <bit>
#include <cstdio>

#include "engine/render/eEnvironment.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "foundation/errors.h"
#include "foundation/platform/gle.h"
#include "fx/particles/eParticleEmiter.h"
#include "script/runtime/Actor.h"

namespace {

// The level must not be committed with a non-convex visibility set (the text
// is in the Windows-1250 code page).
constexpr const char* kNonConvexWarning =
    "Wczytany level zawiera celk\xEA/celki, kt\xF3ra/kt\xF3re nie s\xB9 wypuk\xB3" "e.\n"
    "Np. jedno z nich ma \x9Crodek $.position = [%6.1f,%6.1f,%6.1f]\n"
    "System widoczno\x9C" "ci nie b\xEA" "dzie dzia\xB3" "a\xB3 poprawnie.\n"
    "B\xEA" "dziesz jednak m\xF3g\xB3 zobaczy\xE6 gdzie jest ta celka.\n"
    "\n"
    "NIE WOLNO Ci odda\xE6 tego levelu w tym stanie do Systemu Kontroli Wersji.\n";

}  // namespace

int CollectProxiesFromGroups::action(eNode* node) {
  const bool staticProxy =
      node->instanceOf(&eProxy::_TypeInfo) && !static_cast<eTransform*>(node)->getSRPCtrl();
  const bool staticActor = node->instanceOf(&Actor::_TypeInfo) && !static_cast<ePivot*>(node)->getOuterSRPCtrl();
  if (staticProxy || staticActor) {
    if (!node->getName().startsWith("$hero")) list->add(node);
    return kSkip;
  }
  return node->instanceOf(&eTransform::_TypeInfo) ? kSkip : kContinue;
}

void buildVis3_computeVisMasksForInstances() {
  eScene* scene = eScene::current();
  if (!scene || scene->visSets.isEmpty()) return;
  const u64 start = timerStart();
  eArray<eNode*> placed;
  CollectProxiesFromGroups collect(&placed);
  if (eGroup* root = findGlobalEnvIfPresentOrGetScene()) root->traverse(collect);
  // Particle emitters count with a fixed sphere of radius 100.
  for (eNode* n : placed) {
    eArray<eNode*> emitters;
    collectNodesByNameStartsWith(emitters, n, "", &eParticleEmiter::_TypeInfo);
    for (eNode* e : emitters) e->setSphBound(eSphere({0, 0, 0}, 100.0f));
    if (n->hasFlags(eNode::kSphBoundDirty)) {
      n->recomputeSphBound();
      n->setFlags(eNode::kSphBoundDirty, false);
    }
    const eSphere sphere = n->getSphBound();
    if (sphere.radius < 0.0f) continue;
    const u32 mask = scene->evalSphVisMask(sphere);
    const u32 holding = scene->evalPtVisMask(sphere.centre);
    scene->visSets[holding ? std::countr_zero(holding) : 0].numTris += computeNumTrisInSubScene(n);
    if (!mask) continue;
    if (n->instanceOf(&Actor::_TypeInfo)) {
      auto* a = static_cast<eGroup*>(n);
      for (int i = 0; i < a->numChildren(); ++i) enableVisMaskBit(a->getIthChild(i), mask);
    } else {
      enableVisMaskBit(n, mask);
    }
  }
  std::printf("buildVis3_computeVisMasksForInstances: %.1fs\n", double(timerStop(start)));
  std::fflush(stdout);
  if (scene->nonConvexCell[3] >= 0.0f)
    warningf(kNonConvexWarning, double(scene->nonConvexCell[0]), double(scene->nonConvexCell[1]),
             double(scene->nonConvexCell[2]));
}
