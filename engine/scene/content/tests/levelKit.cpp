#include "engine/scene/content/tests/levelKit.h"

namespace levelKit {

E_REGISTER(DrawProbe, eNode, 0x7E5C0201);

std::vector<std::string> DrawProbe::log;

DrawProbe::DrawProbe(const char* name, eGroup* parent, u32 pass, float radius) : eNode(name, parent), radius(radius) {
  setFlags(kNoVFC, true);
  setDrawPassMask(pass);
  dirtySphBound();
}

void DrawProbe::innerDraw(eDrawContext*) {
  log.push_back(std::string(*getName()) + "@" + *eString::printf("%g", eDrawContext_opacity));
}

void DrawProbe::begin() {
  eNode::begin();
  log.push_back(std::string("begin:") + *getName());
}

void DrawProbe::end() {
  eNode::end();
  log.push_back(std::string("end:") + *getName());
}

eRef<eRefCounter> loadTestActor(const char* name) {
  ++actorLoads[name];
  TestActor* a = new TestActor;
  a->setName(name);
  a->scriptClass = "Enemy";
  return a;
}

std::string takeLog() {
  std::string s;
  for (const std::string& e : DrawProbe::log) s += (s.empty() ? "" : " ") + e;
  DrawProbe::log.clear();
  return s;
}

}  // namespace levelKit
