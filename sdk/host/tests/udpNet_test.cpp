// The host's UDP transport between instances in one process, on the
// loopback address only ("--net-loopback").
#include "sdk/host/udpNet.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using host::UdpNet;

struct Udp : ::testing::Test {
  UdpNet server, client;
  int port = 0;

  void SetUp() override {
    host::UdpNet::loopbackOnly() = true;
    ASSERT_TRUE(server.startServer(0));
    port = server.localPort();
    ASSERT_GT(port, 0);
  }
  void TearDown() override { host::UdpNet::loopbackOnly() = false; }

  // Polls both until cond holds (at most ms milliseconds of real time).
  template <class F>
  bool until(F cond, int ms = 1000) {
    for (int i = 0; i < ms; ++i) {
      server.poll();
      client.poll();
      if (cond()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // A raw datagram to the server from the socket fd (a fresh one when -1).
  void raw(const std::vector<std::uint8_t>& bytes, int fd = -1) {
    const int s = fd >= 0 ? fd : ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(s, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (fd < 0) ::close(s);
  }
  // A header of kind with sequence seq, frame identifier frame and token,
  // then body (a hello or a confirm padded as a client pads it).
  static std::vector<std::uint8_t> datagram(int kind, std::uint32_t seq, int frame, std::vector<std::uint8_t> body = {},
                                            std::uint64_t token = 0) {
    std::vector<std::uint8_t> d = {'B', 'R', 'N', 'T', static_cast<std::uint8_t>(kind), 0, 0, 0};
    const auto put = [&d](std::uint64_t v, int bytes) {
      for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) d.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    put(seq, 4);
    put(static_cast<std::uint32_t>(frame), 4);
    put(token, 8);
    d.insert(d.end(), body.begin(), body.end());
    if (kind == UdpNet::kHello || kind == UdpNet::kConfirm) d.resize(UdpNet::kHelloSize);
    return d;
  }
  static std::vector<std::uint8_t> bytes64(std::uint64_t v) {
    std::vector<std::uint8_t> b;
    for (int shift = 56; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
    return b;
  }
  // A socket of its own on the loopback address (on port, shared with other
  // sockets that share it, when reuse is set).
  static int socketOn(const char* addr, int port = 0, bool reuse = false) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    if (reuse) ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, addr, &a.sin_addr);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    timeval wait{0, 200000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    return fd;
  }
  static int portOf(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
  }
  // What the server answered on fd: each datagram (waits 200 ms for the
  // first, then takes what is there).
  static std::vector<std::vector<std::uint8_t>> received(int fd) {
    std::vector<std::vector<std::uint8_t>> got;
    std::uint8_t buf[UdpNet::kHeader + UdpNet::kMaxPayload];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, got.empty() ? 0 : MSG_DONTWAIT)) >= 0;) got.emplace_back(buf, buf + n);
    return got;
  }
  // Each datagram's size.
  static std::vector<int> answers(int fd) {
    std::vector<int> sizes;
    for (const auto& d : received(fd)) sizes.push_back(int(d.size()));
    return sizes;
  }
  static std::uint64_t get64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
    return v;
  }
  // The session token of the welcome among what fd received for the hello
  // with nonce; 0 when none came.
  static std::uint64_t welcomeFor(int fd, std::uint64_t nonce) {
    for (const auto& d : received(fd))
      if (d.size() == UdpNet::kHeader + UdpNet::kTokenSize && d[4] == UdpNet::kWelcome && get64(d.data() + 16) == nonce)
        return get64(d.data() + UdpNet::kHeader);
    return 0;
  }
  // A peer of raw datagrams on fd: its hello (a nonce of its own) welcomed
  // by the server, then its confirm with sequence seq reported connected;
  // the session token the welcome gave, 0 when none came.
  std::uint64_t join(int fd, std::uint32_t seq, std::uint64_t nonce = 0x1234567890ABCDEFull) {
    raw(datagram(UdpNet::kHello, seq, 0, {}, nonce), fd);
    std::uint64_t token = 0;
    if (!until([&] { return (token = welcomeFor(fd, nonce)) != 0; }, 10)) return 0;
    raw(datagram(UdpNet::kConfirm, seq, 0, bytes64(nonce), token), fd);
    UdpNet::Event e;
    if (!until([&] { return server.popEvent(e); }) || !e.connected) return 0;
    return token;
  }
  // The frames of every data datagram the server holds, in order.
  std::vector<int> drain() {
    std::vector<int> frames;
    std::uint8_t buf[UdpNet::kMaxPayload];
    int peer, frame;
    while (server.recv(peer, frame, buf, sizeof buf) > 0) frames.push_back(frame);
    return frames;
  }
};

TEST_F(Udp, HandshakeThenDataInOrderBothWays) {
  ASSERT_TRUE(client.startClient("127.0.0.1", port));
  UdpNet::Event se, ce;
  ASSERT_TRUE(until([&] { return server.popEvent(se); }));
  EXPECT_TRUE(se.connected);
  EXPECT_EQ(se.peer, 2);
  EXPECT_EQ(se.name, "127.0.0.1");
  ASSERT_TRUE(until([&] { return client.popEvent(ce); }));
  EXPECT_TRUE(ce.connected);
  EXPECT_EQ(ce.peer, UdpNet::kServerPeer);

  for (int f = 0; f < 5; ++f) {
    const std::uint8_t b[3] = {static_cast<std::uint8_t>(f), 7, 7};
    client.send(UdpNet::kServerPeer, 100 + f, b, 3);
  }
  std::vector<int> frames;
  std::uint8_t buf[UdpNet::kMaxPayload];
  ASSERT_TRUE(until([&] {
    int peer, frame;
    while (int n = server.recv(peer, frame, buf, sizeof buf)) {
      EXPECT_EQ(n, 3);
      EXPECT_EQ(peer, 2);
      frames.push_back(frame);
    }
    return frames.size() == 5;
  }));
  EXPECT_EQ(frames, (std::vector<int>{100, 101, 102, 103, 104}));

  // The largest payload travels whole; one byte more is not sent.
  std::vector<std::uint8_t> big(UdpNet::kMaxPayload, 0x5A);
  server.send(2, -1, big.data(), static_cast<int>(big.size()));
  server.send(2, -2, big.data(), static_cast<int>(big.size()) + 1);
  int got = 0, frame = 0, peer = 0;
  ASSERT_TRUE(until([&] { return (got = client.recv(peer, frame, buf, sizeof buf)) > 0; }));
  EXPECT_EQ(got, UdpNet::kMaxPayload);
  EXPECT_EQ(frame, -1);
  EXPECT_FALSE(until([&] { return client.recv(peer, frame, buf, sizeof buf) > 0; }, 50));

  // A bye ends the connection on the other side.
  client.close();
  ASSERT_TRUE(until([&] { return server.popEvent(se); }));
  EXPECT_FALSE(se.connected);
  EXPECT_EQ(se.peer, 2);
}

TEST_F(Udp, JunkStaleAndStrangersAreDropped) {
  ASSERT_TRUE(client.startClient("localhost", port));
  UdpNet::Event e;
  ASSERT_TRUE(until([&] { return server.popEvent(e) && client.popEvent(e); }));
  const std::vector<std::vector<std::uint8_t>> junk = {
      {},
      [] { auto d = datagram(UdpNet::kData, 9, 1, {1}); d.resize(UdpNet::kHeader - 1); return d; }(),  // short
      [] { auto d = datagram(UdpNet::kData, 9, 1, {1}); d[0] = 'X'; return d; }(),             // magic
      [] { auto d = datagram(UdpNet::kData, 9, 1, {1}); d[4] = 9; return d; }(),               // kind
      datagram(UdpNet::kData, 9, 1, {1, 2}),                                                   // data from a stranger
      datagram(UdpNet::kHello, 9, 0),                                                          // a hello without a nonce
  };
  const int before = server.dropped;
  for (const auto& j : junk) raw(j);
  ASSERT_TRUE(until([&] { return server.dropped == before + static_cast<int>(junk.size()); }));
  int peer, frame;
  std::uint8_t buf[64];
  EXPECT_EQ(server.recv(peer, frame, buf, sizeof buf), 0);
  EXPECT_FALSE(server.popEvent(e)) << "a stranger's data connects nobody";

  // A peer of raw datagrams: its sequence must grow.
  const int fd = socketOn("127.0.0.1");
  const std::uint64_t token = join(fd, 5);
  ASSERT_NE(token, 0u);
  const int dropped = server.dropped;
  raw(datagram(UdpNet::kData, 5, 1, {1}, token), fd);  // the hello's sequence again
  raw(datagram(UdpNet::kData, 7, 2, {2}, token), fd);
  raw(datagram(UdpNet::kData, 6, 3, {3}, token), fd);  // older than the last taken
  raw(datagram(UdpNet::kData, 7, 4, {4}, token), fd);  // a duplicate
  raw(datagram(UdpNet::kData, 8, 5, {5}, token), fd);
  std::vector<int> frames;
  ASSERT_TRUE(until([&] {
    while (server.recv(peer, frame, buf, sizeof buf)) frames.push_back(frame);
    return frames.size() == 2 && server.dropped == dropped + 3;
  }));
  EXPECT_EQ(frames, (std::vector<int>{2, 5}));
  ::close(fd);
}

TEST_F(Udp, HostsOutsideThisMachineAndUnknownNamesAreRefused) {
  testing::internal::CaptureStdout();
  EXPECT_FALSE(client.startClient("10.1.2.3", port));
  EXPECT_FALSE(client.startClient("no-such-host.invalid", port));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("net: the host '10.1.2.3' is not on this machine; refused."), std::string::npos) << out;
  EXPECT_NE(out.find("net: cannot find the host 'no-such-host.invalid'."), std::string::npos) << out;
  EXPECT_FALSE(client.isOpen());
  UdpNet second;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(second.startServer(port)) << "the port is taken";
  EXPECT_NE(testing::internal::GetCapturedStdout().find("net: cannot bind UDP port"), std::string::npos);
}

// Every length is handled: an empty data datagram is dropped where it
// arrives, so it neither reaches recv (which would copy from nothing) nor
// reads as "none waiting" and ends a frame's reading early.
// Sequences are taken only up to kSeqWindow ahead, modulo 2^32: one forged
// far ahead (from the peer's own address) leaves the session as it was.
TEST_F(Udp, EmptyDataAndForgedSequencesLeaveTheSessionUp) {
  const int fd = socketOn("127.0.0.1");
  const std::uint32_t start = 0xFFFFFFF0u;  // the peer's sequence wraps round
  const std::uint64_t token = join(fd, start);
  ASSERT_NE(token, 0u);
  UdpNet::Event e{true, 2, ""};
  struct Case {
    std::uint32_t seq;
    std::vector<std::uint8_t> body;
    bool taken;
  };
  const std::vector<Case> cases = {
      {start + 1, {}, false},                   // empty
      {start + 2, {1}, true},
      {0xFFFFFFFFu + start, {2}, false},        // stale: far behind
      {start + 2 + UdpNet::kSeqWindow + 1, {3}, false},  // just beyond the window
      {start + 3, {4}, true},
      {0xFFFFFFFFu, {5}, true},                 // 12 ahead
      {3, {6}, true},                           // wrapped to small numbers
      {3 + UdpNet::kSeqWindow, {7}, true},      // the edge of the window
      {0x7FFFFFFFu, {8}, false},                // far ahead
  };
  const int dropped = server.dropped, outOfWindow = server.outOfWindow;
  for (std::size_t i = 0; i < cases.size(); ++i)
    raw(datagram(UdpNet::kData, cases[i].seq, int(i), cases[i].body, token), fd);
  std::vector<int> frames, expected;
  for (std::size_t i = 0; i < cases.size(); ++i)
    if (cases[i].taken) expected.push_back(int(i));
  ASSERT_TRUE(until([&] { return server.dropped - dropped == 4; }));
  EXPECT_EQ(drain(), expected) << "the empty datagram took no recv";
  EXPECT_EQ(server.outOfWindow - outOfWindow, 2);
  EXPECT_EQ(server.lastSequence(e.peer), 3 + UdpNet::kSeqWindow);
  EXPECT_FALSE(server.popEvent(e)) << "still connected";
  ::close(fd);
}

// A blind forger knows a peer's address and port and no more: it sprays
// keep-alives and data from that address with sequences 1024 apart (which
// would walk the window far ahead and leave every real datagram stale), a bye
// and a hello. None carries the session's token: the window stays where the
// peer left it, nothing forged arrives, and the peer goes on talking. The
// same spray at a client from its server's address changes nothing there.
TEST_F(Udp, ABlindSprayFromAPeersAddressFindsNoSession) {
  const int real = socketOn("127.0.0.1", 0, true);
  const std::uint64_t token = join(real, 1, UdpNet::drawToken());
  ASSERT_NE(token, 0u);
  // Sends from the peer's own address and port; bound after the welcome
  // went to the peer, as what reaches that port is shared out between them.
  const int forger = socketOn("127.0.0.1", portOf(real), true);
  raw(datagram(UdpNet::kData, 2, 1, {1}, token), real);
  ASSERT_TRUE(until([&] { return drain() == std::vector<int>{1}; }));
  const std::uint32_t seq = server.lastSequence(2);

  const std::uint64_t guesses[] = {0, 1, token ^ 1, UdpNet::drawToken()};
  std::vector<std::vector<std::uint8_t>> spray;
  for (std::uint32_t i = 1; i <= 400; ++i)
    spray.push_back(datagram(i % 2 ? UdpNet::kKeepAlive : UdpNet::kData, 1 + 1024 * i, int(1000 + i), {6}, guesses[i % 4]));
  spray.push_back(datagram(UdpNet::kBye, 3, 0, {}, 0));
  spray.push_back(datagram(UdpNet::kHello, 3, 0, {}, UdpNet::drawToken()));
  const auto sprayAt = [&](auto send, auto poll, const int& wrong) {
    const int before = wrong;
    for (std::size_t i = 0; i < spray.size(); ++i) {
      send(spray[i]);
      if (i % 50 == 49) poll();  // no more than the socket holds
    }
    return until([&] { return wrong - before == int(spray.size()); });
  };
  EXPECT_TRUE(sprayAt([&](const auto& d) { raw(d, forger); }, [&] { server.poll(); }, server.wrongToken));
  EXPECT_EQ(server.lastSequence(2), seq) << "the window did not move";
  EXPECT_TRUE(drain().empty()) << "nothing forged arrived";
  UdpNet::Event e;
  EXPECT_FALSE(server.popEvent(e)) << "the session is up";
  raw(datagram(UdpNet::kData, 3, 2, {2}, token), real);
  EXPECT_TRUE(until([&] { return drain() == std::vector<int>{2}; })) << "the peer goes on talking";

  ASSERT_TRUE(client.startClient("127.0.0.1", port));
  ASSERT_TRUE(until([&] { return server.popEvent(e) && client.popEvent(e); }));
  const std::uint32_t clientSeq = client.lastSequence(UdpNet::kServerPeer);
  ASSERT_TRUE(sprayAt([&](const auto& d) { client.take(d.data(), int(d.size()), 0x7F000001u, std::uint16_t(port)); },
                    [] {}, client.wrongToken));
  EXPECT_EQ(client.lastSequence(UdpNet::kServerPeer), clientSeq);
  int peer, frame;
  std::uint8_t buf[64];
  EXPECT_EQ(client.recv(peer, frame, buf, sizeof buf), 0);
  EXPECT_FALSE(client.popEvent(e));
  const std::uint8_t b = 5;
  server.send(3, 7, &b, 1);  // the raw peer is 2
  EXPECT_TRUE(until([&] { return client.recv(peer, frame, buf, sizeof buf) == 1 && frame == 7; }));
  ::close(real);
  ::close(forger);
}

// A stranger's hello gets an answer no larger than itself; while the server
// is full the answer is the refusal and nothing of the stranger is kept.
TEST_F(Udp, StrangersGetNoMoreThanTheySent) {
  const std::vector<std::uint8_t> refusal(168, 0xEE);
  server.setFull(refusal.data(), int(refusal.size()));
  const int a = socketOn("127.0.0.2"), b = socketOn("127.0.0.3");
  const std::uint64_t nonce = 77;
  raw(datagram(UdpNet::kHello, 1, 0, {}, nonce), a);
  std::vector<std::uint8_t> shortHello = datagram(UdpNet::kHello, 1, 0, {}, nonce);
  shortHello.resize(UdpNet::kHeader);
  raw(shortHello, b);
  ASSERT_TRUE(until([&] { return server.strangersRefused == 2; }));
  const auto refused = received(a);
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0].size(), std::size_t(UdpNet::kHeader + UdpNet::kTokenSize)) << "a welcome";
  EXPECT_EQ(get64(refused[0].data() + 16), nonce) << "for the hello it answers";
  EXPECT_EQ(refused[1].size(), std::size_t(UdpNet::kHeader + 168)) << "then the refusal";
  EXPECT_EQ(get64(refused[1].data() + 16), get64(refused[0].data() + UdpNet::kHeader)) << "in the welcome's session";
  EXPECT_TRUE(answers(b).empty()) << "a short hello pays for nothing";
  EXPECT_EQ(server.peerCount(), 0);
  UdpNet::Event e;
  EXPECT_FALSE(server.popEvent(e));

  // With room, a stranger becomes a peer once it confirms; until it sends
  // data it gets no more bytes than it sent.
  server.setFull(nullptr, 0);
  ASSERT_NE(join(a, 1, nonce), 0u);
  e.peer = 2;
  const std::vector<std::uint8_t> joined(168, 1), big(1000, 2);
  server.send(e.peer, -1, joined.data(), int(joined.size()));
  server.send(e.peer, 0, big.data(), int(big.size()));
  EXPECT_EQ(server.withheld, 1);
  EXPECT_EQ(answers(a), (std::vector<int>{UdpNet::kHeader + 168}));
  raw(datagram(UdpNet::kData, 2, 0, {9}, server.sessionToken(e.peer)), a);
  ASSERT_TRUE(until([&] { return drain().size() == 1; }));
  server.send(e.peer, 1, big.data(), int(big.size()));
  EXPECT_EQ(answers(a), (std::vector<int>{UdpNet::kHeader + 1000})) << "a peer that speaks is served";
  ::close(a);
  ::close(b);
}

// A hello keeps nothing on the server: it becomes a peer only when the
// token its welcome carried comes back in a confirm from the same address
// with the same nonce. A forger who sends hellos from made-up addresses
// never sees the welcomes and so cannot confirm; each wrong confirm below is
// dropped without a peer or an event.
TEST_F(Udp, OnlyAConfirmWithTheWelcomesTokenMakesAPeer) {
  const int a = socketOn("127.0.0.2"), b = socketOn("127.0.0.3");
  const std::uint64_t nonce = 0x600DF00D;
  raw(datagram(UdpNet::kHello, 1, 0, {}, nonce), a);
  std::uint64_t token = 0;
  ASSERT_TRUE(until([&] { return (token = welcomeFor(a, nonce)) != 0; }, 10));
  EXPECT_EQ(server.peerCount(), 0) << "a hello alone keeps nothing";
  EXPECT_EQ(token, server.tokenFor(0x7F000002u, std::uint16_t(portOf(a)), nonce));
  EXPECT_NE(token, server.tokenFor(0x7F000002u, std::uint16_t(portOf(a)), nonce + 1));

  struct Case {
    const char* what;
    int from;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> unpadded = datagram(UdpNet::kConfirm, 2, 0, bytes64(nonce), token);
  unpadded.resize(UdpNet::kHeader + 8);
  const std::vector<Case> cases = {
      {"from another address", b, datagram(UdpNet::kConfirm, 2, 0, bytes64(nonce), token)},
      {"a guessed token", a, datagram(UdpNet::kConfirm, 2, 0, bytes64(nonce), token ^ 1)},
      {"another nonce", a, datagram(UdpNet::kConfirm, 2, 0, bytes64(nonce + 1), token)},
      {"no nonce", a, datagram(UdpNet::kConfirm, 2, 0, {}, token)},
      {"too short to pay for the join", a, unpadded},
      {"data instead", a, datagram(UdpNet::kData, 2, 0, bytes64(nonce), token)},
      {"a keep-alive instead", a, datagram(UdpNet::kKeepAlive, 2, 0, {}, token)},
  };
  UdpNet::Event e;
  for (const Case& c : cases) {
    const int before = server.dropped;
    raw(c.bytes, c.from);
    EXPECT_TRUE(until([&] { return server.dropped == before + 1; })) << c.what;
    EXPECT_EQ(server.peerCount(), 0) << c.what;
    EXPECT_FALSE(server.popEvent(e)) << c.what;
  }
  EXPECT_TRUE(answers(a).empty()) << "nothing answers a wrong confirm";

  raw(datagram(UdpNet::kConfirm, 2, 0, bytes64(nonce), token), a);
  ASSERT_TRUE(until([&] { return server.popEvent(e); }));
  EXPECT_TRUE(e.connected);
  EXPECT_EQ(e.name, "127.0.0.2");
  EXPECT_EQ(server.sessionToken(e.peer), token);
  ::close(a);
  ::close(b);
}

// A server whose frames are slow (polled once per 4,000 strangers' hellos,
// as 2.5 frames a second under 10,000 hellos a second) keeps its peer: the
// reader thread takes what arrives between polls, which is far more than the
// kernel holds for an unread socket, and a stranger's share of the queue
// (kMaxStrangersWaiting between two polls) never takes a peer's place. The
// flood goes in bursts that the reader is let to catch up with, so that the
// count is what is tested, not the machine's speed.
TEST_F(Udp, APeersDatagramsOutliveAFloodBetweenSlowPolls) {
  ASSERT_TRUE(client.startClient("127.0.0.1", port));
  UdpNet::Event e;
  ASSERT_TRUE(until([&] { return server.peerCount() == 1 && client.popEvent(e); }));
  ASSERT_TRUE(until([&] { return server.popEvent(e); }));
  std::vector<int> forgers;
  for (int i = 1; i <= 64; ++i) forgers.push_back(socketOn(("127.0.1." + std::to_string(i)).c_str()));
  const std::vector<std::uint8_t> body(100, 0x33);
  const int perFrame = 24;  // 60 a second at 2.5 frames a second
  long long shedBefore = server.shed;
  int frame = 0;
  for (const int hellos : {4000, 4000, UdpNet::kMaxStrangersWaiting + 1000}) {
    long long sent = server.received;
    std::vector<int> expected;
    for (int h = 0; h < hellos; ++h) {
      raw(datagram(UdpNet::kHello, 1, 0, {}, 0xF0000000u + std::uint64_t(h)), forgers[h % forgers.size()]);
      ++sent;
      if (h % (hellos / perFrame) == 0 && int(expected.size()) < perFrame) {
        client.send(UdpNet::kServerPeer, ++frame, body.data(), int(body.size()));
        expected.push_back(frame);
        ++sent;
      }
      if (h % 100 == 99 || h == hellos - 1) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (server.received < sent && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        ASSERT_EQ(server.received, sent) << "every datagram read, none lost, by hello " << h;
      }
    }
    server.poll();  // the slow frame's one poll
    EXPECT_EQ(drain(), expected) << "all of the peer's datagrams of the frame, in order";
    EXPECT_EQ(server.shed - shedBefore, std::max(0, hellos - UdpNet::kMaxStrangersWaiting))
        << "strangers beyond their share";
    shedBefore = server.shed;
  }
  EXPECT_EQ(server.peerCount(), 1);
  EXPECT_FALSE(server.popEvent(e)) << "the peer is still connected";
  for (int fd : forgers) ::close(fd);
}

// Strangers' datagrams of the largest size (no valid header needed) fill
// only their share of the queue's bytes: a peer's datagrams after them, in
// the same slow frame, still arrive.
TEST_F(Udp, LargeStrangersLeaveThePeerItsRoom) {
  ASSERT_TRUE(client.startClient("127.0.0.1", port));
  UdpNet::Event e;
  ASSERT_TRUE(until([&] { return server.peerCount() == 1 && client.popEvent(e); }));
  ASSERT_TRUE(until([&] { return server.popEvent(e); }));
  std::vector<int> forgers;
  for (int i = 1; i <= 16; ++i) forgers.push_back(socketOn(("127.0.2." + std::to_string(i)).c_str()));
  const std::vector<std::uint8_t> junk(UdpNet::kHeader + UdpNet::kMaxPayload, 0x5A);
  const std::vector<std::uint8_t> body(100, 0x33);
  const long long shedBefore = server.shed;
  long long sent = server.received;
  auto settle = [&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.received < sent && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_EQ(server.received, sent);
  };
  constexpr int kStrangers = 320;  // 5 MB: more than the whole queue
  for (int h = 0; h < kStrangers; ++h) {
    raw(junk, forgers[h % forgers.size()]);
    ++sent;
    if (h % 8 == 7) settle();
  }
  std::vector<int> expected;
  for (int frame = 1; frame <= 8; ++frame) {
    client.send(UdpNet::kServerPeer, frame, body.data(), int(body.size()));
    expected.push_back(frame);
    ++sent;
  }
  settle();
  server.poll();
  EXPECT_EQ(drain(), expected);
  const long long share = UdpNet::kMaxStrangerBytes / static_cast<long long>(junk.size());
  EXPECT_EQ(server.shed - shedBefore, kStrangers - share) << "strangers beyond their share of bytes";
  EXPECT_EQ(server.peerCount(), 1);
  for (int fd : forgers) ::close(fd);
}

// Discovery on the loopback address: a searcher's query gets the server's
// record and name back, once per search, with its delay; the name then joins
// that server. Without a record, or for a query too short to pay for the
// answer, the server says nothing.
TEST_F(Udp, ASearchFindsTheServerByName) {
  UdpNet searcher;
  ASSERT_TRUE(searcher.startDiscovery(port));
  UdpNet::Answer a;
  EXPECT_FALSE(until([&] { searcher.poll(); return searcher.popAnswer(a); }, 50)) << "no record yet";
  const std::vector<std::uint8_t> record(168, 0x42);
  server.setServerInfo(record.data(), int(record.size()));
  server.setServerName("arena:host");
  EXPECT_EQ(server.getServerName(), "arena") << "no colon in a name one joins by";
  ASSERT_TRUE(searcher.startDiscovery(port));
  ASSERT_TRUE(until([&] { searcher.poll(); return searcher.popAnswer(a); }));
  EXPECT_EQ(a.info, record);
  EXPECT_EQ(a.name, "arena");
  EXPECT_GE(a.seconds, 0.0f);
  EXPECT_EQ(a.port, port);
  EXPECT_FALSE(until([&] { searcher.poll(); return searcher.popAnswer(a); }, 1200)) << "one answer per server and search";

  const int fd = socketOn("127.0.0.1");
  std::vector<std::uint8_t> shortQuery = datagram(UdpNet::kQuery, 0, 0);
  raw(shortQuery, fd);
  ASSERT_TRUE(until([&] { return server.strangersRefused == 1; }));
  EXPECT_TRUE(answers(fd).empty()) << "a bare header pays for nothing";
  ::close(fd);

  ASSERT_TRUE(searcher.startClient("arena", 1)) << "the port it answered from, not the one given";
  UdpNet::Event e;
  ASSERT_TRUE(until([&] { searcher.poll(); return searcher.popEvent(e); }));
  EXPECT_TRUE(e.connected);
  EXPECT_TRUE(until([&] { return server.peerCount() == 1; })) << "once its confirm arrives";
}

// An answer is taken only whole: lengths that add up exactly, a name of 1 to
// 79 characters ending in its zero, no zero or colon inside it, a record of
// at most 256 bytes.
TEST_F(Udp, DiscoveryAnswersAreCheckedWhole) {
  const auto answer = [](int infoLength, int claimed, const std::string& name, bool terminated) {
    std::vector<std::uint8_t> p = {static_cast<std::uint8_t>(claimed >> 8), static_cast<std::uint8_t>(claimed)};
    p.resize(2 + infoLength, 7);
    p.insert(p.end(), name.begin(), name.end());
    if (terminated) p.push_back(0);
    return p;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> payload;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"a record and a name", answer(168, 168, "host", true), true},
      {"no record", answer(0, 0, "h", true), true},
      {"the largest", answer(256, 256, std::string(79, 'n'), true), true},
      {"empty", {}, false},
      {"a record too long", answer(257, 257, "host", true), false},
      {"a name too long", answer(4, 4, std::string(80, 'n'), true), false},
      {"no name", answer(4, 4, "", true), false},
      {"no terminator", answer(4, 4, "host", false), false},
      {"a zero inside the name", answer(4, 4, std::string("ho\0st", 5), true), false},
      {"a colon in the name", answer(4, 4, "host:1", true), false},
      {"a record longer than the datagram", answer(4, 400, "host", true), false},
  };
  for (const Case& c : cases) {
    UdpNet::Answer a;
    const bool taken = UdpNet::readAnswer(c.payload.data(), int(c.payload.size()), a);
    EXPECT_EQ(taken, c.taken) << c.what;
    if (taken) {
      EXPECT_LE(a.info.size(), std::size_t(UdpNet::kMaxInfo)) << c.what;
      EXPECT_LE(a.name.size(), std::size_t(UdpNet::kMaxName)) << c.what;
    }
  }
}

}  // namespace
