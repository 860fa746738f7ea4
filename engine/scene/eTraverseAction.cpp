#include "engine/scene/eTraverseAction.h"

#include "engine/scene/eGroup.h"
#include "engine/scene/ePivot.h"

namespace {
constinit eTraverseLink installedTraverseLink{};
}  // namespace

const eTraverseLink& traverseLink() { return installedTraverseLink; }
void setTraverseLink(const eTraverseLink& link) { installedTraverseLink = link; }

void walkNodes(eNode* root, int (*visit)(void* f, eNode* node), void* f) {
  struct Walk : eTraverseAction {
    Walk(int (*visit)(void*, eNode*), void* f) : visit(visit), f(f) {}
    int action(eNode* n) override { return visit(f, n); }
    int (*visit)(void*, eNode*);
    void* f;
  } walk(visit, f);
  root->traverse(walk);
}

E_REGISTER(eTraverseMsg, eMsg, 0x77a4e75);

int eTraverseAction2::action(eNode* node) {
  if (ePivot* actor = asActor(node)) {
    ePivot* const previous = currentActor;
    currentActor = actor;
    actor->sendToGadgets(&msg);
    currentActor = previous;
  }
  return kContinue;
}

namespace {

// Runs an action over root with a match test: stops at the first match, or
// with `all` collects every one.
template <class Match>
class eSearch : public eTraverseAction {
 public:
  explicit eSearch(Match match, eArray<eNode*>* all = nullptr) : match_(match), all_(all) {}
  int action(eNode* node) override {
    if (!match_(node)) return kContinue;
    if (all_) {
      all_->add(node);
      return kContinue;
    }
    found = node;
    return kStop;
  }
  eNode* run(eNode* root) {
    root->traverse(*this);
    return found;
  }
  eNode* found = nullptr;

 private:
  Match match_;
  eArray<eNode*>* all_;
};

template <class Match>
eNode* search(eNode* root, Match match, eArray<eNode*>* all = nullptr) {
  return eSearch<Match>(match, all).run(root);
}

// Name prefix (case-blind) and class, t null meaning any node.
auto startsWith(const eString& prefix, const eTypeInfo* t) {
  return [&prefix, t](eNode* n) { return n->getName().istartsWith(prefix) && (!t || n->instanceOf(t)); };
}

}  // namespace

eNode* findNode(eNode* root, const eString& name) {
  return search(root, [&name](eNode* n) { return n->getName() == name; });
}

eNode* findNode(eNode* root, const eTypeInfo* t) {
  return search(root, [t](eNode* n) { return n->instanceOf(t); });
}

eNode* findNodeByNameStartsWith(eNode* root, const eString& prefix, const eTypeInfo* t) {
  return search(root, startsWith(prefix, t));
}

void collectNodesByNameStartsWith(eArray<eNode*>& out, eNode* root, const eString& prefix, const eTypeInfo* t) {
  search(root, startsWith(prefix, t), &out);
}

eNode* findNodeByNameAndType(eNode* root, const eString& name, const eTypeInfo* t) {
  return search(root, [&name, t](eNode* n) { return n->getName() == name && n->instanceOf(t); });
}

namespace {

// Runs f on every node of root but the zones, and with skipRoot the root.
template <class F>
void forNonZones(eGroup* root, bool skipRoot, F f) {
  const eTypeInfo* const zone = traverseLink().zoneType;
  search(root, [&](eNode* n) {
    if (!(skipRoot && n == root) && !n->instanceOf(zone)) f(n);
    return false;
  });
}

}  // namespace

void turnCollisionOff(eGroup* root, bool skipRoot, bool) {
  forNonZones(root, skipRoot, [](eNode* n) {
    n->setNoCollisionFlags(eNode::kNoCollision);
    n->setALBox(nullptr);
  });
}

void removeALBoxes(eGroup* root, bool skipRoot) {
  forNonZones(root, skipRoot, [](eNode* n) { n->setALBox(nullptr); });
}

void setWSCDirty(eGroup* root) {
  search(root, [](eNode* n) {
    n->setFlags(eNode::kMoved, true);
    return false;
  });
}

void validateTriMeshes(eNode* root) {
  search(root, [](eNode* n) {
    n->setParentTransform(nullptr);
    n->getParentTransform();
    return false;
  });
}
