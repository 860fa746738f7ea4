// Network packets as a peer sends them: the first byte picks the reader (a
// client's input packet on a server, a frame packet on a client, a join
// packet, datagrams on the host's UDP transport, answers to a search for
// servers), the rest is the packet; a
// frame packet goes through the client's decoder first. A refused packet must
// change nothing the receiver keeps; the managers play a level of four actors
// (testsupport/netSession.h).
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "foundation/bigEndian.h"
#include "fuzz/harness.h"
#include "sdk/host/udpNet.h"
#include "testsupport/netSession.h"

namespace {

using host::UdpNet;

// No two slots play one avatar.
bool avatarsUnique(const eNetMgr& m) {
  for (int a = 0; a < eNetMgr::kMaxPlayers; ++a)
    for (int b = a + 1; b < eNetMgr::kMaxPlayers; ++b)
      if (m._hostInfo.players[a].avatar != E_NET_NONE && m._hostInfo.players[a].avatar == m._hostInfo.players[b].avatar)
        return false;
  return true;
}

// Datagrams from up to 256 loopback sources to a server transport without a
// socket, each record a source byte, a u16 length and the bytes. A server of
// two slots stands behind it: it welcomes the first two peers with a join
// packet and refuses the rest with one, full from then on. A record from a
// peer's source whose token is 0 gets the session's token (hellos and
// welcomes excepted: they carry the nonce the record gives), and so does a
// confirm from any other source: the token the server derives for its
// address and the nonce in its payload. What must hold: only a confirm with
// that token makes a peer; no peer's sequence moves more than the window at
// once, nor at all for a datagram without the session's token, from which
// nothing is delivered; the transport keeps no refused stranger, and a
// source gets no more bytes than it sent until it has sent data.
void datagrams(const u8* p, int n) {
  UdpNet net;
  net.startOffline();
  const std::vector<u8> join(eJoinPkt::kSize, 0x4A);
  net.setServerInfo(join.data(), static_cast<int>(join.size()));  // queries are answered
  struct Source {
    long long got = 0, sent = 0;
    bool speaks = false;
  };
  std::map<int, Source> sources;
  std::map<int, int> sourceOf;        // peer -> source
  std::map<int, int> peerOf;          // source -> peer
  std::map<int, std::uint32_t> last;  // peer -> sequence
  int accepted = 0;
  while (n >= 3) {
    const int source = p[0], length = std::min(p[1] << 8 | p[2], n - 3);
    Source& s = sources[source];
    const long long before = net.sentBytes;
    const u8* d = p + 3;
    const bool opening = length > 4 && (d[4] == UdpNet::kHello || d[4] == UdpNet::kWelcome);
    const int peer = peerOf.contains(source) ? peerOf[source] : 0;
    const std::uint32_t addr = 0x7F000001u + (source & 15);
    const auto port = static_cast<std::uint16_t>(50000 + (source >> 4));
    const auto read64 = [](const u8* at) { return std::uint64_t{getBE32(at)} << 32 | getBE32(at + 4); };
    // What the server's welcome gave a confirm's address and nonce.
    const std::uint64_t derived = length >= UdpNet::kHeader + 8 && d[4] == UdpNet::kConfirm
                                      ? net.tokenFor(addr, port, read64(d + UdpNet::kHeader))
                                      : 0;
    const std::uint64_t session = peer ? net.sessionToken(peer) : derived;
    std::vector<u8> sealed;
    if (session && !opening && length >= UdpNet::kHeader && getBE32(d + 16) == 0 && getBE32(d + 20) == 0) {
      sealed.assign(d, d + length);
      putBE32(sealed.data() + 16, static_cast<u32>(session >> 32));
      putBE32(sealed.data() + 20, static_cast<u32>(session));
      d = sealed.data();
    }
    const bool forged = session && !opening && (length < UdpNet::kHeader || read64(d + 16) != session);
    const bool confirms = !peer && derived && length >= UdpNet::kHelloSize && read64(d + 16) == derived &&
                          read64(d + UdpNet::kHeader) != 0;
    const std::uint32_t seqBefore = net.lastSequence(peer);
    net.take(d, length, addr, port);
    if (forged) FUZZ_CHECK(net.lastSequence(peer) == seqBefore);
    p += 3 + length;
    n -= 3 + length;
    s.got += length;
    for (UdpNet::Event e; net.popEvent(e);) {
      if (!e.connected) {
        --accepted;
        net.setFull(nullptr, 0);
        continue;
      }
      FUZZ_CHECK(confirms);
      sourceOf[e.peer] = source;
      peerOf[source] = e.peer;
      net.send(e.peer, -1, join.data(), static_cast<int>(join.size()));
      if (accepted == 2) {
        net.forget(e.peer);
        continue;
      }
      if (++accepted == 2) net.setFull(join.data(), static_cast<int>(join.size()));
    }
    s.sent += net.sentBytes - before;
    u8 buf[UdpNet::kMaxPayload];
    int from, frame;
    while (net.recv(from, frame, buf, sizeof buf) > 0) {
      FUZZ_CHECK(!forged || from != peer);
      sources[sourceOf[from]].speaks = true;
    }
    FUZZ_CHECK(s.speaks || s.sent <= s.got);
    FUZZ_CHECK(net.peerCount() <= 2);
    for (auto& [peer, seq] : last) {
      const std::uint32_t now = net.lastSequence(peer);
      FUZZ_CHECK(now - seq <= UdpNet::kSeqWindow || now == 0);
      seq = now;
    }
    for (const auto& [peer, src] : sourceOf)
      if (!last.contains(peer) && net.lastSequence(peer)) last[peer] = net.lastSequence(peer);
  }
}

// Datagrams (records as for datagrams()) to a searching transport without a
// socket; sources below 64 send from the server port. What must hold: every
// answer taken is whole (a record of at most kMaxInfo bytes, a name of 1 to
// kMaxName characters without a zero or a colon), one per server, at most
// kMaxAnswers in a search.
constexpr int kSearchPort = eNetMgr::kDefaultPort;

void discovery(const u8* p, int n) {
  UdpNet net;
  net.startDiscoveryOffline(kSearchPort);
  std::map<std::pair<std::uint32_t, int>, int> per;
  int total = 0;
  while (n >= 3) {
    const int source = p[0], length = std::min(p[1] << 8 | p[2], n - 3);
    net.take(p + 3, length, 0x7F000001u + (source & 63), static_cast<std::uint16_t>(kSearchPort + (source >> 6)));
    p += 3 + length;
    n -= 3 + length;
    for (UdpNet::Answer a; net.popAnswer(a);) {
      FUZZ_CHECK(a.info.size() <= std::size_t(UdpNet::kMaxInfo));
      FUZZ_CHECK(!a.name.empty() && a.name.size() <= std::size_t(UdpNet::kMaxName));
      FUZZ_CHECK(a.name.find_first_of(std::string(":\0", 2)) == std::string::npos);
      FUZZ_CHECK(a.port == kSearchPort);
      FUZZ_CHECK(++per[std::make_pair(a.addr, int(a.port))] == 1);
      FUZZ_CHECK(++total <= UdpNet::kMaxAnswers);
    }
  }
}

// One answer record for discovery(): the claimed record length, the record
// bytes (infoLength of them), the name and, when terminated, its zero.
fuzz::Bytes& answer(fuzz::Bytes& out, int source, int claimed, int infoLength, const std::string& name,
                    bool terminated = true) {
  const int length = UdpNet::kHeader + 2 + infoLength + static_cast<int>(name.size()) + (terminated ? 1 : 0);
  out.push_back(static_cast<u8>(source));
  out.push_back(static_cast<u8>(length >> 8));
  out.push_back(static_cast<u8>(length));
  const u8 head[UdpNet::kHeader] = {'B', 'R', 'N', 'T', UdpNet::kAnswer};
  out.insert(out.end(), head, head + UdpNet::kHeader);
  out.push_back(static_cast<u8>(claimed >> 8));
  out.push_back(static_cast<u8>(claimed));
  out.resize(out.size() + infoLength, 0x4A);
  out.insert(out.end(), name.begin(), name.end());
  if (terminated) out.push_back(0);
  return out;
}

// One datagram record for datagrams(): a hello carries a nonce of its
// source and a confirm that nonce as its payload, anything else the token
// given (0: the session's, or for a confirm the one its welcome gave).
fuzz::Bytes& record(fuzz::Bytes& out, int source, UdpNet::Kind kind, std::uint32_t seq, int bodyLength,
                    u32 token = 0) {
  const bool padded = kind == UdpNet::kHello || kind == UdpNet::kConfirm;
  const int length = UdpNet::kHeader + (padded                   ? UdpNet::kHelloSize - UdpNet::kHeader
                                        : kind == UdpNet::kQuery ? UdpNet::kQuerySize - UdpNet::kHeader
                                                                 : bodyLength);
  out.push_back(static_cast<u8>(source));
  out.push_back(static_cast<u8>(length >> 8));
  out.push_back(static_cast<u8>(length));
  const u8 head[8] = {'B', 'R', 'N', 'T', kind, 0, 0, 0};
  out.insert(out.end(), head, head + 8);
  out.resize(out.size() + 16);
  putBE32(out.data() + out.size() - 16, seq);
  const u32 nonce = 0x4E000000u | static_cast<u32>(source);
  putBE32(out.data() + out.size() - 4, kind == UdpNet::kHello ? nonce : token);
  out.resize(out.size() + length - UdpNet::kHeader, 0x11);
  if (kind == UdpNet::kConfirm) {
    putBE32(out.data() + out.size() - (length - UdpNet::kHeader), 0);
    putBE32(out.data() + out.size() - (length - UdpNet::kHeader) + 4, nonce);
  }
  return out;
}

NetSession& world() {
  static const std::unique_ptr<NetSession> w = std::make_unique<NetSession>(4);
  return *w;
}

void one(fuzz::Input in) {
  if (in.empty()) return;
  if (in[0] % 5 == 3) return datagrams(in.data() + 1, static_cast<int>(in.size() - 1));
  if (in[0] % 5 == 4) return discovery(in.data() + 1, static_cast<int>(in.size() - 1));
  NetSession& w = world();
  w.begin();
  const u8* p = in.data() + 1;
  const int n = static_cast<int>(in.size() - 1);
  switch (in[0] % 5) {
    case 0: {
      // The host plays avatar 0; the other slots have none.
      for (int slot = 1; slot < eNetMgr::kMaxPlayers; ++slot)
        w.server._hostInfo.players[slot].model = w.server._hostInfo.players[slot].avatar = E_NET_NONE;
      const eNetPlayerInfo before = w.server._hostInfo.players[1];
      if (!w.server.receiveClientPacket(2, 1, p, n))
        FUZZ_CHECK(std::memcmp(&before, &w.server._hostInfo.players[1], sizeof before) == 0 &&
                   w.server._cl[1]._remoteFrameID == -1);
      FUZZ_CHECK(avatarsUnique(w.server));
      break;
    }
    case 1: {
      // The decoder alone changes nothing; what it accepts lies within the
      // level and the packet; what it refuses is refused whole.
      const int ack = w.client._sv._frameAck;
      eFramePkt f;
      const char* why = w.client.decodeServerPacket(1, p, n, f);
      FUZZ_CHECK(w.client._sv._frameAck == ack && w.client._sv._remoteFrameID == -1);
      if (!why) {
        int last = -1;
        for (const auto& [word, s] : f.records) {
          FUZZ_CHECK((word & kRecIndexMask) > last && (word & kRecIndexMask) < theActors.length());
          last = word & kRecIndexMask;
        }
        FUZZ_CHECK(f.ack >= -1 && f.ack <= w.client._frameID);
        FUZZ_CHECK(f.rplSize >= 0 && f.rpl + f.rplSize <= p + n);
      }
      const bool applied = w.client.receiveServerPacket(1, p, n, 1);
      FUZZ_CHECK(!why || !applied);
      if (!applied) FUZZ_CHECK(w.client._sv._frameAck == ack);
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
  // A client's player record took the avatar the host plays.
  fuzz::Bytes taken = packet(false);
  if (taken.size() >= 1 + 24 + 32) taken[1 + 24 + 2] = 0;
  out.regression("avatar-the-host-plays", taken);

  // The transport: a peer's hello, confirm, data, a bye.
  fuzz::Bytes udp{3};
  record(udp, 1, UdpNet::kHello, 1, 0);
  record(udp, 1, UdpNet::kConfirm, 1, 0);
  record(udp, 1, UdpNet::kData, 2, 24);
  record(udp, 1, UdpNet::kKeepAlive, 3, 0);
  out.seed("udp", record(udp, 1, UdpNet::kBye, 4, 0));
  // An empty data datagram reached recv, which copied from no buffer.
  fuzz::Bytes empty{3};
  record(empty, 1, UdpNet::kHello, 1, 0);
  record(empty, 1, UdpNet::kConfirm, 1, 0);
  record(empty, 1, UdpNet::kData, 2, 0);
  out.regression("udp-empty-data", record(empty, 1, UdpNet::kData, 3, 24));
  // A datagram far ahead from a peer's address made its real ones stale.
  fuzz::Bytes ahead{3};
  record(ahead, 1, UdpNet::kHello, 1, 0);
  record(ahead, 1, UdpNet::kConfirm, 1, 0);
  record(ahead, 1, UdpNet::kData, 0xFFFFFFFFu, 24);
  out.regression("udp-sequence-far-ahead", record(ahead, 1, UdpNet::kData, 2, 24));
  // Keep-alives 1024 apart from a peer's address walked its window far
  // ahead: they now carry no session token and change nothing.
  fuzz::Bytes spray{3};
  record(spray, 1, UdpNet::kHello, 1, 0);
  record(spray, 1, UdpNet::kConfirm, 1, 0);
  for (u32 i = 1; i <= 40; ++i) record(spray, 1, UdpNet::kKeepAlive, 1 + 1024 * i, 0, i);
  out.regression("udp-blind-spray", record(spray, 1, UdpNet::kData, 2, 24));
  // Hellos from many new sources: each became a peer kept for seconds and
  // was answered with more than it sent; short hellos too.
  fuzz::Bytes flood{3};
  for (int s = 0; s < 40; ++s) record(flood, s, UdpNet::kHello, 1, 0);
  for (int s = 40; s < 48; ++s) {
    record(flood, s, UdpNet::kHello, 1, 0);
    flood.resize(flood.size() - (UdpNet::kHelloSize - UdpNet::kHeader));
    flood[flood.size() - UdpNet::kHeader - 2] = 0;
    flood[flood.size() - UdpNet::kHeader - 1] = UdpNet::kHeader;
  }
  out.regression("udp-stranger-flood", flood);
  // Hellos from made-up sources each became a peer reported connected at
  // once and held a slot: now only a confirm with the token its source's
  // welcome carried makes a peer. Confirms with guessed tokens, and a short
  // one, make none.
  fuzz::Bytes forged{3};
  for (int s = 0; s < 8; ++s) record(forged, s, UdpNet::kHello, 1, 0);
  for (int s = 0; s < 4; ++s) record(forged, s, UdpNet::kConfirm, 2, 0, 0x5A5A5A5Au + static_cast<u32>(s));
  record(forged, 6, UdpNet::kConfirm, 2, 0);
  record(forged, 5, UdpNet::kConfirm, 2, 0);
  forged.resize(forged.size() - (UdpNet::kHelloSize - UdpNet::kHeader - 8));
  forged[forged.size() - (UdpNet::kHeader + 8) - 2] = 0;
  forged[forged.size() - (UdpNet::kHeader + 8) - 1] = UdpNet::kHeader + 8;
  out.regression("udp-forged-hellos", forged);

  // Discovery: queries to the server (one too short to pay for its answer),
  // and a searcher's answers.
  fuzz::Bytes queries{3};
  record(queries, 1, UdpNet::kQuery, 0, 0);
  record(queries, 2, UdpNet::kQuery, 0, 0);
  queries.resize(queries.size() - (UdpNet::kQuerySize - UdpNet::kHeader));
  queries[queries.size() - UdpNet::kHeader - 2] = 0;
  queries[queries.size() - UdpNet::kHeader - 1] = UdpNet::kHeader;
  out.seed("udp-queries", queries);
  fuzz::Bytes found{4};
  answer(found, 1, eJoinPkt::kSize, eJoinPkt::kSize, "arena-host");
  out.seed("answers", answer(found, 2, 0, 0, "h"));
  // Answers the searcher must refuse whole: a record longer than the
  // datagram, a record over 256 bytes, a name of 80 characters, one without
  // its zero, one with a colon, one from another port, the same server
  // twice, and more servers than a search keeps.
  fuzz::Bytes refused{4};
  answer(refused, 1, 400, 4, "host");
  answer(refused, 2, 300, 300, "host");
  answer(refused, 3, 4, 4, std::string(80, 'n'));
  answer(refused, 4, 4, 4, "host", false);
  answer(refused, 5, 4, 4, "host:1");
  answer(refused, 64 + 6, 4, 4, "host");
  answer(refused, 7, 4, 4, "host");
  answer(refused, 7, 4, 4, "again");
  out.regression("answers-refused", refused);
  fuzz::Bytes many{4};
  for (int s = 0; s < 24; ++s) answer(many, s, 4, 4, "host" + std::to_string(s));
  out.regression("answers-beyond-the-search", many);
}

}  // namespace

FUZZ_TARGET("net_packets", seeds, one)
