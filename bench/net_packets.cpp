// Network play: building one client's frame packet on a server and applying
// it on a client, for a level of 450 actors that all move every frame (the
// "bytes" counter is the packet's length, what one client receives per
// frame); and datagrams of 1 KB per second through the host's UDP transport
// on the loopback address.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/eMPGame.h"
#include "app/eNetMgr.h"
#include "bench/silence.h"
#include "engine/render/eObserver.h"
#include "engine/scene/eScene.h"
#include "foundation/eCRC.h"
#include "script/runtime/Actor.h"
#include "script/runtime/State.h"
#include "sdk/host/udpNet.h"

namespace {

constexpr int kActors = 450;

struct Level {
  eRef<eScene> scene = new eScene;
  eRef<Script> script = new Script;
  std::vector<eRef<Actor>> actors;
  eRef<eObserver> cameras[2] = {new eObserver, new eObserver};
  eNetMgr server, client;

  Level() {
    crcInit();
    script->registerState(script);
    theActors.empty();
    for (int i = 0; i < kActors; ++i) {
      eRef<Actor> a = new Actor;
      a->setScript(script);
      theActors.add(a);
      actors.push_back(a);
    }
    theMPGame.detachAllPlayers();
    theMPGame.attachPlayer(actors[0], cameras[0]);
    theMPGame.attachPlayer(actors[1], cameras[1]);
    for (eNetMgr* m : {&server, &client}) {
      m->_enabled = true;
      m->postBegin();
    }
    server._isServer = true;
    server._cl[1]._netID = 2;
    server._cl[1]._remoteFrameID = 0;
    client._sv._netID = 1;
    client._clientIndex = 1;
  }
  ~Level() {
    theActors.empty();
    theMPGame.detachAllPlayers();
  }
  // Every actor moves; the server records the frame.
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
