// Rail graphs: a spline node read from an object archive, placed in a scene
// under the name the rail carts look for, built into a rail graph and ridden:
// forwards and backwards with every way at the junctions, long moves cut into
// steps, the graph dumped. The seeds are the test tracks of the rail tests at a
// tenth of their size, and the rides as short: each step of a ride solves the
// track three times, and these are still long enough to pass the junctions,
// reach the ends and be cut into steps (kMaxStep), at a fraction of the cost.
#include <string>
#include <vector>

#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/eScene.h"
#include "foundation/eArchive.h"
#include "foundation/tests/archive_bytes.h"
#include "fuzz/harness.h"
#include "minigames/tests/railKit.h"
#include "minigames/vehicles/eRailGraph.h"

namespace {

void one(fuzz::Input in) {
  eArchive::MemoryBlock block{0, in.data(), u32(in.size())};
  eArchive ar;
  ar.load(block.name());
  ar.loadBegin(eScene::AR_VERSION_MINIMAL, eScene::AR_VERSION_CURRENT, false);
  eRefCounter* root = nullptr;
  ar.serializeObject(root);
  ar.loadClose();
  eRef<eRefCounter> hold(root);
  if (!root || !root->instanceOf(&eBezierSplineNode::_TypeInfo)) return;
  eRef<eScene> scene = new eScene;
  auto* node = static_cast<eBezierSplineNode*>(root);
  node->setName("spline_wagonik");
  scene->attachChild(node, -1);
  eRailGraph g;
  g.begin("spline_wagonik");
  g.restart();
  for (int way : {-1, 0, 1}) {
    g.setInitialState();
    for (float d : {12.0f, 60.0f, -90.0f, 4.0f, 300.0f, -300.0f}) g.update(d, way);
    g.getPoint();
  }
  g.dumpGraph("fuzz");
  scene->detachChild(node);
}

fuzz::Bytes save(const std::vector<std::vector<ePoint3>>& lines) {
  eRef<eBezierSplineNode> node = new eBezierSplineNode;
  for (const std::vector<ePoint3>& l : lines) node->splines.add(railKit::straightSpline(l));
  return saveToMemory(node, eScene::AR_VERSION_CURRENT);
}

void seeds(fuzz::Seeds& out) {
  const std::vector<ePoint3> main{{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}};
  out.seed("junctions", save({main, {{100, 0, 0}, {200, 100, 0}}, {{200, 0, 0}, {100, 100, 0}},
                              {{0, -100, 0}, {100, 0, 0}}}));
  out.seed("snapped", save({main, {{104, 3, -5}, {100, 100, 0}}}));
  {
    eRef<eBezierSplineNode> node = new eBezierSplineNode;
    node->splines.add(railKit::ring(50));
    node->splines.add(railKit::straightSpline({{50, 0, 0}, {150, 0, 0}}));
    out.seed("ring", saveToMemory(node, eScene::AR_VERSION_CURRENT));
  }
  std::vector<std::vector<ePoint3>> comb{{}};
  for (int k = 0; k < 34; ++k) comb[0].push_back({100.0f * float(k), 0, 0});
  for (int k = 1; k < 33; ++k) comb.push_back({{100.0f * float(k), 0, 0}, {100.0f * float(k), 400, 0}});
  out.regression("65-segments", save(comb));
  const float nan = __builtin_nanf("");
  out.regression("nan-knots", save({{{0, 0, 0}, {nan, 0, 0}, {2000, nan, 0}}, {{nan, nan, nan}, {1000, 1000, 0}}}));
}

}  // namespace

FUZZ_TARGET("rail_graph", seeds, one)
