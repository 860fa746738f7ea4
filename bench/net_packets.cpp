// Network play: building one client's frame packet on a server and applying
// it on a client, for a level of 450 actors that all move every frame (the
// "bytes" counter is the packet's length, what one client receives per
// frame); datagrams of 1 KB per second through the host's UDP transport
// on the loopback address; the transport's work per datagram from
// strangers and from one of many peers (no socket: take() straight); and a
// peer's datagrams under a flood of strangers' hellos while the server polls
// only 2.5 times a second.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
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

// A server on the loopback address and a client in session with it (the
// server has the peer, the client its welcome).
void connect(host::UdpNet& server, host::UdpNet& client) {
  host::UdpNet::loopbackOnly() = true;
  server.startServer(0);
  client.startClient("127.0.0.1", server.localPort());
  host::UdpNet::Event e;
  for (bool welcomed = false; !welcomed || server.peerCount() == 0;) {
    server.poll();
    client.poll();
    welcomed |= client.popEvent(e);
  }
  while (server.popEvent(e)) {
  }
}

void LoopbackDatagrams(benchmark::State& state) {
  Silence quiet;
  host::UdpNet server, client;
  connect(server, client);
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

// A full server's answer to hellos from ever new addresses: flat, as nothing
// of them is kept.
void StrangerHellos(benchmark::State& state) {
  host::UdpNet server;
  server.startOffline();
  const std::vector<u8> refusal(eJoinPkt::kSize, 0);
  server.setFull(refusal.data(), static_cast<int>(refusal.size()));
  std::vector<u8> hello(host::UdpNet::kHelloSize, 0);
  std::memcpy(hello.data(), "BRNT\x01", 5);
  hello[23] = 1;  // the nonce
  u32 source = 0;
  for (auto _ : state)
    server.take(hello.data(), static_cast<int>(hello.size()), 0x7F000000u | (++source & 0xFFFFFF), 40000);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StrangerHellos);

// A data datagram from one peer among range(0): found by its address in
// constant time.
void PeerDatagram(benchmark::State& state) {
  host::UdpNet server;
  server.startOffline();
  std::vector<u8> d(host::UdpNet::kHelloSize, 0);
  std::memcpy(d.data(), "BRNT", 4);
  d[4] = host::UdpNet::kConfirm;
  d[host::UdpNet::kHeader + 7] = 1;  // the nonce
  const int peers = static_cast<int>(state.range(0));
  for (int i = 0; i < peers; ++i) {
    const std::uint64_t token = server.tokenFor(0x7F000001u, static_cast<u16>(i), 1);
    putBE32(d.data() + 16, static_cast<u32>(token >> 32));
    putBE32(d.data() + 20, static_cast<u32>(token));
    server.take(d.data(), static_cast<int>(d.size()), 0x7F000001u, static_cast<u16>(i));
  }
  d[4] = host::UdpNet::kData;
  const std::uint64_t token = server.sessionToken(2);  // port 0's
  putBE32(d.data() + 16, static_cast<u32>(token >> 32));
  putBE32(d.data() + 20, static_cast<u32>(token));
  u8 buf[64];
  u32 seq = 0;
  int peer, frame;
  for (auto _ : state) {
    putBE32(d.data() + 8, ++seq);
    server.take(d.data(), 64, 0x7F000001u, 0);
    benchmark::DoNotOptimize(server.recv(peer, frame, buf, sizeof buf));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PeerDatagram)->Arg(4)->Arg(4096);

// Six seconds (past the 5 s time-out) on the loopback address: 10,000 padded
// hellos a second from 64 made-up addresses at a server that polls every
// 400 ms, and a peer sending 60 datagrams a second. Counters: the peer's datagrams sent and
// delivered, whether its session is still up, the datagrams the kernel
// dropped (sent to the server and never read from its socket) and the
// strangers' shed from the transport's queue.
void FloodBetweenSlowPolls(benchmark::State& state) {
  Silence quiet;
  host::UdpNet server, client;
  connect(server, client);
  host::UdpNet::Event e;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<u16>(server.localPort()));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::vector<int> forgers;
  for (u32 i = 1; i <= 64; ++i) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(0x7F010000u + i);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    forgers.push_back(fd);
  }
  std::vector<u8> hello(host::UdpNet::kHelloSize, 0);
  std::memcpy(hello.data(), "BRNT", 4);
  hello[4] = host::UdpNet::kHello;
  hello[23] = 1;  // the nonce
  const std::vector<u8> body(100, 7);
  long long hellos = 0, peerSent = 0, peerDelivered = 0, sentToServer = 0;
  const long long receivedBefore = server.received;
  bool lost = false;
  for (auto _ : state) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    long long polls = 0;
    for (Clock::duration t{}; (t = Clock::now() - start) < std::chrono::seconds(6);) {
      const double s = std::chrono::duration<double>(t).count();
      for (; hellos < static_cast<long long>(s * 10000); ++hellos, ++sentToServer)
        ::sendto(forgers[hellos % 64], hello.data(), hello.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
      for (; peerSent < static_cast<long long>(s * 60); ++peerSent, ++sentToServer)
        client.send(host::UdpNet::kServerPeer, static_cast<int>(peerSent + 1), body.data(),
                    static_cast<int>(body.size()));
      if (polls < static_cast<long long>(s * 2.5)) {
        ++polls;
        server.poll();
        u8 buf[256];
        int peer, frame;
        while (server.recv(peer, frame, buf, sizeof buf) > 0) ++peerDelivered;
        while (server.popEvent(e)) lost |= !e.connected;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  server.poll();
  u8 buf[256];
  int peer, frame;
  while (server.recv(peer, frame, buf, sizeof buf) > 0) ++peerDelivered;
  while (server.popEvent(e)) lost |= !e.connected;
  state.counters["hellos"] = static_cast<double>(hellos);
  state.counters["peerSent"] = static_cast<double>(peerSent);
  state.counters["peerDelivered"] = static_cast<double>(peerDelivered);
  state.counters["sessionUp"] = lost || server.peerCount() != 1 ? 0 : 1;
  state.counters["kernelDropped"] = static_cast<double>(sentToServer - (server.received - receivedBefore));
  state.counters["shed"] = static_cast<double>(server.shed);
  for (int fd : forgers) ::close(fd);
  client.close();
  server.close();
  host::UdpNet::loopbackOnly() = false;
}
BENCHMARK(FloodBetweenSlowPolls)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
