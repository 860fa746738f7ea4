// Player movement records as a network peer sends them: a history record
// with its pad record behind it, unpacked into a history gadget of a level
// with two edges, dumped as text, then packed again. A refused record must
// change nothing; an accepted one packs back to the same length.
#include <memory>
#include <sstream>

#include "engine/scene/geometry/eGeoEdge.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/eScene.h"
#include "fuzz/harness.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"

namespace {

struct Peer {
  eRef<eScene> scene = new eScene;
  eRef<eHistory> history = new eHistory;
  eRef<ePadGadget> pad = new ePadGadget;

  Peer() {
    for (const char* name : {"ledge", "rim"}) {
      eGeoEdge* e = new eGeoEdge;
      e->setName(eString(name));
      scene->attachChild(e, -1);
    }
    history->attachRplClient(pad);
  }
  // The level's edges numbered, the gadgets at their start values.
  void reset() {
    eHistory::collectAndNumerizeEdges(scene);
    history->groundType = history->ceilType = 0;
    history->edgeOwner = nullptr;
    pad->padState = 0;
    pad->reverseXStick = 0;
  }
};

Peer& peer() {
  static const std::unique_ptr<Peer> p = std::make_unique<Peer>();
  return *p;
}

void one(fuzz::Input in) {
  Peer& p = peer();
  p.reset();
  const int length = static_cast<int>(in.size() < 4096 ? in.size() : 4096);
  const bool accepted = p.history->unpackBytes(in.data(), length);
  std::ostringstream text;
  p.history->dumpBytes(text, in.data(), length);
  u8 out[eReplicationClient::kMaxRecord];
  const int n = p.history->packBytes(out);
  if (!accepted) {
    FUZZ_CHECK(n == 36 && p.history->groundType == 0 && p.pad->padState == 0);
  } else {
    FUZZ_CHECK(n == (p.history->edgeOwner ? 84 : 36));
  }
  eHistory::_EdgeSets.empty();
}

fuzz::Bytes record(bool edge) {
  fuzz::Bytes out;
  fuzz::attempt([&] {
    Peer& p = peer();
    p.reset();
    p.history->motionV = ePoint3(1, 2, -3);
    p.history->groundType = static_cast<int>(ePhysicProp::KILL_WATER);
    p.history->envState = eHistory::kInWater;
    if (edge) p.history->edgeOwner = eHistory::_EdgeSets[1];
    p.pad->padState = ePadGadget::kCross | ePadGadget::kJump;
    u8 bytes[eReplicationClient::kMaxRecord];
    const int n = p.history->packBytes(bytes);
    out.assign(bytes, bytes + n);
    eHistory::_EdgeSets.empty();
  });
  return out;
}

void seeds(fuzz::Seeds& out) {
  out.seed("plain", record(false));
  out.seed("edge", record(true));
  out.seed("empty", fuzz::Bytes{});
}

}  // namespace

FUZZ_TARGET("rpl_record", seeds, one)
