// Network play: building one client's frame packet on a server and applying
// it on a client, for a level of 450 actors that all move every frame (the
// "bytes" counter is the packet's length, what one client receives per
// frame); and datagrams of 1 KB per second through the host's UDP transport
// on the loopback address.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/silence.h"
#include "engine/scene/eScene.h"
#include "sdk/host/udpNet.h"
#include "testsupport/netSession.h"

namespace {

constexpr int kActors = 450;

// The scene made before the actors.
struct WithScene {
  eRef<eScene> scene = new eScene;
};

// The session begun; every actor moves and the server records the frame.
struct Level : WithScene, NetSession {
  Level() : NetSession(kActors) {
    begin();
    server._cl[1]._remoteFrameID = 0;
  }
  void step(int frame) {
    for (int i = 0; i < kActors; ++i) actors[i]->setPos({float(i), float(frame), 0});
    server.postUpdate(1.0f / 30);
  }
};

void FramePacketBuild(benchmark::State& state) {
  Silence quiet;
  Level level;
  u8 buf[E_NET_MAX_PACKET];
  u8 netData[128] = {};
  int frame = 0, n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    level.step(++frame);
    level.server._cl[1]._sendTime = 1;
    state.ResumeTiming();
    n = level.server.buildPacketToClient(buf, level.server._cl[1], 1, level.server._frames[0].get(), netData, 1);
    benchmark::DoNotOptimize(buf);
  }
  state.counters["bytes"] = n;
}
BENCHMARK(FramePacketBuild)->Unit(benchmark::kMicrosecond);

void FramePacketApply(benchmark::State& state) {
  Silence quiet;
  Level level;
  u8 buf[E_NET_MAX_PACKET];
  u8 netData[128] = {};
  level.step(1);
  level.server._cl[1]._sendTime = 1;
  const int n = level.server.buildPacketToClient(buf, level.server._cl[1], 1, level.server._frames[0].get(), netData, 1);
  for (auto _ : state) {
    level.client._lastPktRemoteFrameID = -1;
    level.client._waitFirstFrame = false;
    benchmark::DoNotOptimize(level.client.receiveServerPacket(1, buf, n, 1));
  }
  state.counters["bytes"] = n;
}
BENCHMARK(FramePacketApply)->Unit(benchmark::kMicrosecond);

void LoopbackDatagrams(benchmark::State& state) {
  Silence quiet;
  host::UdpNet::loopbackOnly() = true;
  host::UdpNet server, client;
  server.startServer(0);
  client.startClient("127.0.0.1", server.localPort());
  host::UdpNet::Event e;
  while (!client.popEvent(e)) {
    server.poll();
    client.poll();
  }
  std::vector<u8> body(1024, 7), buf(host::UdpNet::kMaxPayload);
  int frame = 0;
  for (auto _ : state) {
    client.send(host::UdpNet::kServerPeer, ++frame, body.data(), static_cast<int>(body.size()));
    int peer, f, got = 0;
    while (got == 0) {
      server.poll();
      got = server.recv(peer, f, buf.data(), static_cast<int>(buf.size()));
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LoopbackDatagrams);

}  // namespace
