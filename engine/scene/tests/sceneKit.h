// Small helpers of the scene-node tests: controllers with a set value, a
// node that records how it was drawn, the scene root, and an action
// that answers a code per node name.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/render/eBitmap.h"
#include "engine/render/eDrawContext.h"
#include "engine/scene/eScene.h"
#include "foundation/eCloner.h"

// The tests' scene root: the real one.
using TestScene = eScene;

namespace sceneKit {

// A bitmap named as the file it stands for: size x size RGBA8 texels, or none.
inline eBitmap* namedBitmap(const char* name, int size = 0) {
  eBitmap* b = size > 0 ? new eBitmap(size, size, eBitmap::RGBA8) : new eBitmap;
  b->name = name;
  return b;
}

template <class T>
class ValueCtrl : public eCtrl<T> {
 public:
  explicit ValueCtrl(const T& v) : value(v) {}
  ValueCtrl(ValueCtrl& source, eCloner& cloner) : eCtrl<T>(source, cloner), value(source.value) {}
  eObject* clone(eCloner& cloner) override { return new ValueCtrl(*this, cloner); }
  T getValue(float) override { return value; }
  T getValue(eAnimate*) override { return value; }
  T value;
};

// Records the opacity it was drawn with.
class Probe : public eNode {
 public:
  using eNode::eNode;
  void innerDraw(eDrawContext*) override { drawn.push_back(eDrawContext_opacity); }
  std::vector<float> drawn;
};

// Answers the code given for a node's name (0 otherwise) and records the visits.
class CodeAction : public eTraverseAction {
 public:
  explicit CodeAction(std::map<std::string, int> codes) : codes(std::move(codes)) {}
  int action(eNode* n) override {
    visited.push_back(*n->getName());
    auto it = codes.find(*n->getName());
    return it == codes.end() ? kContinue : it->second;
  }
  std::map<std::string, int> codes;
  std::vector<std::string> visited;
};

// The names of a group's children in order, joined by spaces.
inline std::string childNames(eGroup* g) {
  std::string s;
  for (int i = 0; i < g->numChildren(); ++i) s += (i ? " " : "") + std::string(*g->getIthChild(i)->getName());
  return s;
}

}  // namespace sceneKit
