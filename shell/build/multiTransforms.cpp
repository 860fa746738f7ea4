#include "shell/build/multiTransforms.h"

#include <iostream>
#include <string_view>

#include "engine/anim/eCtrl.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/eMultiTransform.h"
#include "engine/scene/eTransform.h"
#include "foundation/console.h"

namespace {

eMultiTransform* asMX(eNode* n) {
  return n && n->instanceOf(&eMultiTransform::_TypeInfo) ? static_cast<eMultiTransform*>(n) : nullptr;
}

// The name up to its "/" (after the first character); the whole name without one.
std::string_view stem(const eString& name) {
  std::string_view s(*name, size_t(name.length()));
  size_t slash = s.size() > 1 ? s.find('/', 1) : std::string_view::npos;
  return slash == std::string_view::npos ? s : s.substr(0, slash);
}

bool mergeable(eMultiTransform* m) { return m && m->getRefCount() == 1 && m->getName().startsWith("MX-"); }

void appendSlots(eMultiTransform* to, eMultiTransform* from) {
  const int base = to->getMatrixCount();
  to->setMatrixCount(base + from->getMatrixCount());
  for (int i = 0; i < from->getMatrixCount(); ++i) {
    to->setMatrix(base + i, from->getMatrix(i));
    to->setColor(base + i, from->getColor(i));
  }
}

bool reservedName(const eString& name) { return name.startsWith("+") || name.istartsWith("VS-"); }

}  // namespace

int CombineMultiTransforms::action(eNode* node) {
  if (!node->instanceOf(&eGroup::_TypeInfo)) return kContinue;
  auto* g = static_cast<eGroup*>(node);
  for (int a = 0; a < g->numChildren(); ++a) {
    eMultiTransform* A = asMX(g->getIthChild(a));
    if (!mergeable(A)) continue;
    for (int b = a + 1; b < g->numChildren();) {
      eMultiTransform* B = asMX(g->getIthChild(b));
      if (!mergeable(B) || B->getVisMask() != A->getVisMask() || stem(B->getName()) != stem(A->getName())) {
        ++b;
        continue;
      }
      appendSlots(A, B);
      g->detachChild(B);
      A->preProcess();
      ++collapsed;
    }
  }
  return kContinue;
}

int MoveMultiTransformsUp::action(eNode* node) {
  const bool isTransform = node->getType() == &eTransform::_TypeInfo;
  if (!isTransform && node->getType() != &eGroup::_TypeInfo) return kContinue;
  auto* g = static_cast<eGroup*>(node);
  eGroup* parent = g->getParent();
  if (!parent) return kContinue;
  if (isTransform) {
    eCtrl<eSRP>* ctrl = static_cast<eTransform*>(node)->getSRPCtrl();
    if (ctrl && ctrl->isAnimated()) return kContinue;
  }
  bool anyMX = false, allMX = true;
  for (int i = 0; i < g->numChildren(); ++i) {
    const bool mx = asMX(g->getIthChild(i)) != nullptr;
    anyMX = anyMX || mx;
    allMX = allMX && mx;
  }
  if (!anyMX) return kContinue;
  if (g->getVisCtrl() || g->getAlpha() != 1.0f || g->getRefCount() != 1 || reservedName(g->getName()))
    return kContinue;
  const eMatrix4 m =
      isTransform ? static_cast<eTransform*>(node)->getLocalSRP().toMatrix4() : eMatrix4(eCtorIDENTITY);
  // Each moved child goes to the parent at the node's place, after the one
  // moved before it; a later sibling sees the ones moved here.
  int at = parent->indexOfChild(g);
  for (int i = 0; i < g->numChildren();) {
    eRef<eMultiTransform> mx = asMX(g->getIthChild(i));
    bool matches = mx && allMX;
    for (int j = 0; mx && !matches && j < parent->numChildren(); ++j) {
      eMultiTransform* p = asMX(parent->getIthChild(j));
      matches = p && stem(p->getName()) == stem(mx->getName());
    }
    if (!matches) {
      ++i;
      continue;
    }
    for (int k = 0; k < mx->getMatrixCount(); ++k) {
      const u32 colour = mx->getColor(k);
      mx->setColor(k, 0);
      mx->setMatrix(k, m * mx->getMatrix(k));
      mx->setColor(k, colour);
    }
    parent->attachChild(mx.get(), at++);
    mx->preProcess();
    ++movedUp;
  }
  return allMX ? kDetach : kContinue;
}

void combineMultiTransforms(eNode* root) {
  CombineMultiTransforms pass;
  root->traverse(pass);
  if (pass.collapsed) std::cout << "CombineMultiTransforms: " << pass.collapsed << " collapsed" << eendl;
}

void moveMultiTransformsUp(eNode* root) {
  MoveMultiTransformsUp pass;
  root->traverse(pass);
  if (pass.movedUp) std::cout << "MoveMultiTransformsUp: " << pass.movedUp << " movedUp" << eendl;
}
