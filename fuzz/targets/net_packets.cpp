// Network packets as a peer sends them: the first byte picks the reader (a
// client's input packet on a server, a frame packet on a client, a join
// packet), the rest is the packet. A refused packet must change nothing the
// receiver keeps; the managers play a level of four actors
// (testsupport/netSession.h).
#include <cstring>
#include <memory>

#include "fuzz/harness.h"
#include "testsupport/netSession.h"

namespace {

NetSession& world() {
  static const std::unique_ptr<NetSession> w = std::make_unique<NetSession>(4);
  return *w;
}

void one(fuzz::Input in) {
  if (in.empty()) return;
  NetSession& w = world();
  w.begin();
  const u8* p = in.data() + 1;
  const int n = static_cast<int>(in.size() - 1);
  switch (in[0] % 3) {
    case 0: {
      const eNetPlayerInfo before = w.server._hostInfo.players[1];
      if (!w.server.receiveClientPacket(2, 1, p, n))
        FUZZ_CHECK(std::memcmp(&before, &w.server._hostInfo.players[1], sizeof before) == 0 &&
                   w.server._cl[1]._remoteFrameID == -1);
      break;
    }
    case 1: {
      const int ack = w.client._sv._frameAck;
      if (!w.client.receiveServerPacket(1, p, n, 1)) FUZZ_CHECK(w.client._sv._frameAck == ack);
      break;
    }
    case 2: {
      eJoinPkt j;
      if (!j.decode(p, n)) FUZZ_CHECK(j.numPlayers >= 1 && j.numPlayers <= 4);
      break;
    }
  }
  w.end();
}

// A frame packet from the server world to its client, an input packet back.
fuzz::Bytes packet(bool frame) {
  fuzz::Bytes out;
  fuzz::attempt([&] {
    NetSession& w = world();
    w.begin();
    u8 buf[E_NET_MAX_PACKET];
    int n;
    if (frame) {
      w.actors[2]->setPos({1, 2, 3});
      w.server.postUpdate(1.0f / 30);
      w.server._cl[1]._remoteFrameID = 0;
      u8 netData[128] = {};
      n = w.server.buildPacketToClient(buf, w.server._cl[1], 1, w.server._frames[0].get(), netData, 1);
    } else {
      w.client.clientSay("/n fuzz");
      n = w.client.buildPacketToServer(buf);
    }
    out.push_back(frame ? 1 : 0);
    out.insert(out.end(), buf, buf + n);
    w.end();
  });
  return out;
}

void seeds(fuzz::Seeds& out) {
  out.seed("input", packet(false));
  out.seed("frame", packet(true));
  eJoinPkt j;
  j.version = E_NET_PROTOCOL_VERSION;
  j.numPlayers = 2;
  j.game.setLevelName("arena");
  fuzz::Bytes b(1 + eJoinPkt::kSize, 2);
  j.encode(b.data() + 1);
  out.seed("join", b);
  // An input packet whose view direction is not a number reached the camera.
  fuzz::Bytes nan = packet(false);
  if (nan.size() >= 1 + 24) putBE32(nan.data() + 1 + 12, 0x7FC00000);
  out.regression("nan-view-direction", nan);
  // A frame packet acknowledging a frame below -1 overflowed the distance to it.
  fuzz::Bytes low = packet(true);
  if (low.size() >= 1 + 8) putBE32(low.data() + 1 + 4, 0x80000000u);
  out.regression("ack-far-below", low);
}

}  // namespace

FUZZ_TARGET("net_packets", seeds, one)
