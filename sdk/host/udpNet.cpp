#include "sdk/host/udpNet.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace host {

namespace {

const char kMagic[4] = {'B', 'R', 'N', 'T'};

void put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}
std::uint32_t get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
void put64(std::uint8_t* p, std::uint64_t v) {
  put32(p, static_cast<std::uint32_t>(v >> 32));
  put32(p + 4, static_cast<std::uint32_t>(v));
}
std::uint64_t get64(const std::uint8_t* p) { return std::uint64_t{get32(p)} << 32 | get32(p + 4); }
bool isLoopback(std::uint32_t addr) { return (addr >> 24) == 127; }
std::string thisMachine() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "server";
  return name;
}
int frameID(const std::uint8_t* d) { return static_cast<std::int32_t>(get32(d + 12)); }
std::uint64_t tokenOf(const std::uint8_t* d) { return get64(d + 16); }

std::uint64_t rotl(std::uint64_t x, int b) { return x << b | x >> (64 - b); }

// SipHash-2-4 of three 64-bit words under a 128-bit key: a pseudo-random
// function, so that whoever does not hold the key cannot tell a token from
// chance.
std::uint64_t keyedHash(const std::uint64_t key[2], std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  std::uint64_t v0 = key[0] ^ 0x736f6d6570736575ull, v1 = key[1] ^ 0x646f72616e646f6dull;
  std::uint64_t v2 = key[0] ^ 0x6c7967656e657261ull, v3 = key[1] ^ 0x7465646279746573ull;
  const auto rounds = [&](int count) {
    for (int i = 0; i < count; ++i) {
      v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
      v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
      v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
      v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
    }
  };
  for (const std::uint64_t m : {a, b, c, std::uint64_t{24} << 56}) {  // the last: the length in bytes
    v3 ^= m;
    rounds(2);
    v0 ^= m;
  }
  v2 ^= 0xff;
  rounds(4);
  return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace

std::uint64_t UdpNet::drawToken() {
  std::uint64_t t = 0;
  while (t == 0)
    if (::getrandom(&t, sizeof t, 0) != static_cast<ssize_t>(sizeof t)) {
      std::random_device device;
      t = std::uint64_t{device()} << 32 | device();
    }
  return t;
}

bool& UdpNet::loopbackOnly() {
  static bool only = false;
  return only;
}

bool UdpNet::startServer(int port) {
  close();
  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(loopbackOnly() ? INADDR_LOOPBACK : INADDR_ANY);
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    std::printf("net: cannot bind UDP port %i: %s\n", port, std::strerror(errno));
    ::close(s);
    return false;
  }
  server = true;
  secret[0] = drawToken();
  secret[1] = drawToken();
  open(s);
  return true;
}

void UdpNet::startOffline() {
  close();
  offline = true;
  server = true;
  secret[0] = drawToken();
  secret[1] = drawToken();
}

void UdpNet::open(int socket) {
  fd = socket;
  ::fcntl(fd, F_SETFL, O_NONBLOCK);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
  wakeFd = ::eventfd(0, EFD_NONBLOCK);
  if (wakeFd >= 0) reader = std::thread([this] { readerLoop(); });
}

// Reads while the socket has something, in batches, and lets a poll that
// waits for the queue go first.
void UdpNet::readerLoop() {
  pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  for (;;) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    while (pollWaiting.load()) std::this_thread::yield();
    const std::lock_guard<std::mutex> hold(queueLock);
    readSocket(64);
  }
}

// With queueLock held: moves at most `most` datagrams from the socket to the
// queue, shedding a stranger's beyond its share and anything beyond the
// queue's bytes.
void UdpNet::readSocket(int most) {
  std::uint8_t d[kHeader + kMaxPayload + 1];
  for (int i = 0; i < most; ++i) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    const ssize_t n = ::recvfrom(fd, d, sizeof d, 0, reinterpret_cast<sockaddr*>(&a), &len);
    if (n < 0) {
      if (errno == EINTR || errno == ECONNREFUSED) continue;
      return;
    }
    ++received;
    const std::uint32_t addr = ntohl(a.sin_addr.s_addr);
    const std::uint16_t port = ntohs(a.sin_port);
    const bool stranger = !byAddress.contains(key(addr, port));
    if ((stranger && (strangersWaiting >= kMaxStrangersWaiting || strangerBytesWaiting + n > kMaxStrangerBytes)) ||
        bytesWaiting + n > kMaxWaitingBytes) {
      ++shed;
      continue;
    }
    if (stranger) {
      ++strangersWaiting;
      strangerBytesWaiting += n;
    }
    bytesWaiting += n;
    arrivals.push_back({std::vector<std::uint8_t>(d, d + n), addr, port});
  }
}

bool UdpNet::startClient(const std::string& hostName, int port) {
  close();
  std::uint32_t addr = 0;
  if (const auto found = discovered.find(hostName); found != discovered.end()) {
    addr = found->second.first;
    port = found->second.second;
  } else {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* resolved = nullptr;
    if (::getaddrinfo(hostName.c_str(), nullptr, &hints, &resolved) != 0 || !resolved) {
      std::printf("net: cannot find the host '%s'.\n", hostName.c_str());
      return false;
    }
    addr = ntohl(reinterpret_cast<sockaddr_in*>(resolved->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(resolved);
  }
  if (loopbackOnly() && !isLoopback(addr)) {
    std::printf("net: the host '%s' is not on this machine; refused.\n", hostName.c_str());
    return false;
  }
  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return false;
  server = false;
  welcomed = confirmed = false;
  Peer& p = peers[kServerPeer];
  p.addr = addr;
  p.port = static_cast<std::uint16_t>(port);
  p.nonce = drawToken();
  p.heard = p.spoke = Clock::now();
  byAddress[key(p.addr, p.port)] = kServerPeer;
  open(s);
  sendRaw(p, kHello, 0, nullptr, 0);
  return true;
}

bool UdpNet::startDiscovery(int port) {
  close();
  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) {
    std::printf("net: cannot open a socket to search for servers: %s\n", std::strerror(errno));
    return false;
  }
  const int on = 1;
  ::setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  open(s);
  discovering = true;
  searchPort = port;
  discovered.clear();
  sendQuery();
  return true;
}

void UdpNet::startDiscoveryOffline(int port) {
  close();
  offline = discovering = true;
  searchPort = port;
  discovered.clear();
  queried = Clock::now();
}

void UdpNet::sendQuery() {
  static const std::uint8_t padding[kQuerySize - kHeader] = {};
  sendTo(loopbackOnly() ? 0x7F000001u : 0xFFFFFFFFu, static_cast<std::uint16_t>(searchPort), kQuery, 0, 0, 0,
         padding, sizeof padding);
  queried = Clock::now();
}

bool UdpNet::popAnswer(Answer& a) {
  if (answers.empty()) return false;
  a = std::move(answers.front());
  answers.pop_front();
  return true;
}

void UdpNet::setServerInfo(const void* info, int length) {
  const auto* b = static_cast<const std::uint8_t*>(info);
  if (b && length > 0) serverInfo.assign(b, b + std::min(length, kMaxInfo));
  else serverInfo.clear();
}

void UdpNet::setServerName(const std::string& name) {
  serverName = name.substr(0, std::min(name.find_first_of(std::string(":\0", 2)), std::size_t{kMaxName}));
  if (serverName.empty()) serverName = "server";
}

bool UdpNet::readAnswer(const std::uint8_t* p, int n, Answer& a) {
  if (n < 2) return false;
  const int info = p[0] << 8 | p[1];
  const int name = n - 2 - info - 1;  // without its zero
  if (info > kMaxInfo || name < 1 || name > kMaxName || p[n - 1] != 0) return false;
  const char* text = reinterpret_cast<const char*>(p + 2 + info);
  // A name is what a player joins by: a colon would read as a port.
  if (std::memchr(text, 0, name) || std::memchr(text, ':', name)) return false;
  a.info.assign(p + 2, p + 2 + info);
  a.name.assign(text, name);
  return true;
}

// A query pays for its answer: none larger than the query goes out.
void UdpNet::answerQuery(int n, std::uint32_t addr, std::uint16_t port) {
  if (!server || serverInfo.empty()) return;
  if (serverName.empty()) setServerName(thisMachine());
  std::uint8_t payload[2 + kMaxInfo + kMaxName + 1];
  const int info = static_cast<int>(serverInfo.size());
  const int name = static_cast<int>(serverName.size());
  payload[0] = static_cast<std::uint8_t>(info >> 8);
  payload[1] = static_cast<std::uint8_t>(info);
  std::memcpy(payload + 2, serverInfo.data(), info);
  std::memcpy(payload + 2 + info, serverName.data(), name);
  payload[2 + info + name] = 0;
  const int length = 2 + info + name + 1;
  if (kHeader + length > n) {
    ++strangersRefused;
    return;
  }
  sendTo(addr, port, kAnswer, 0, 0, 0, payload, length);
}

void UdpNet::takeAnswer(const std::uint8_t* d, int n, std::uint32_t addr, std::uint16_t port) {
  Answer a;
  if (!discovering || port != searchPort || answered.size() >= kMaxAnswers || answered.contains(key(addr, port)) ||
      !readAnswer(d + kHeader, n - kHeader, a)) {
    ++dropped;
    return;
  }
  answered.insert(key(addr, port));
  a.seconds = std::chrono::duration<float>(Clock::now() - queried).count();
  a.addr = addr;
  a.port = port;
  discovered[a.name] = {addr, port};
  answers.push_back(std::move(a));
}

void UdpNet::close() {
  discovering = false;
  answers.clear();
  answered.clear();
  if (!isOpen()) return;
  // A client not yet welcomed has no session to end.
  for (auto& [id, p] : peers)
    if (p.token) sendRaw(p, kBye, 0, nullptr, 0);
  if (reader.joinable()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t w = ::write(wakeFd, &one, sizeof one);
    reader.join();
  }
  if (wakeFd >= 0) ::close(wakeFd);
  if (fd >= 0) ::close(fd);
  fd = wakeFd = -1;
  offline = false;
  peers.clear();
  byAddress.clear();
  arrivals.clear();
  strangersWaiting = 0;
  strangerBytesWaiting = 0;
  bytesWaiting = 0;
  fullAnswer.clear();
  events.clear();
  inbox.clear();
  welcomed = confirmed = false;
  nextPeer = 2;
}

int UdpNet::localPort() const {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (fd < 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

std::uint32_t UdpNet::lastSequence(int peer) const {
  const auto it = peers.find(peer);
  return it == peers.end() ? 0 : it->second.recvSeq;
}

std::uint64_t UdpNet::sessionToken(int peer) const {
  const auto it = peers.find(peer);
  return it == peers.end() ? 0 : it->second.token;
}

std::uint64_t UdpNet::tokenFor(std::uint32_t addr, std::uint16_t port, std::uint64_t nonce) const {
  const std::uint64_t t = keyedHash(secret, key(addr, port), nonce, 0);
  return t ? t : 1;
}

void UdpNet::sendTo(std::uint32_t addr, std::uint16_t port, Kind kind, std::uint32_t seq, int frameID,
                    std::uint64_t token, const void* bytes, int length) {
  std::uint8_t d[kHeader + kMaxPayload];
  std::memcpy(d, kMagic, 4);
  d[4] = kind;
  d[5] = d[6] = d[7] = 0;
  put32(d + 8, seq);
  put32(d + 12, static_cast<std::uint32_t>(frameID));
  put64(d + 16, token);
  if (length > 0) std::memcpy(d + kHeader, bytes, length);
  sentBytes += kHeader + length;
  if (fd < 0) return;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(addr);
  ::sendto(fd, d, kHeader + length, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

void UdpNet::sendRaw(Peer& p, Kind kind, int frameID, const void* bytes, int length) {
  // A hello pays for the server's welcome, a confirm for the join that
  // follows: both are padded. A confirm's payload begins with the nonce.
  std::uint8_t padded[kHelloSize - kHeader] = {};
  if (kind == kHello || kind == kConfirm) {
    if (kind == kConfirm) put64(padded, p.nonce);
    bytes = padded;
    length = sizeof padded;
  }
  if (p.credit >= 0) {
    if (kHeader + length > p.credit) {
      ++withheld;
      return;
    }
    p.credit -= kHeader + length;
  }
  sendTo(p.addr, p.port, kind, ++p.sendSeq, frameID, kind == kHello || kind == kWelcome ? p.nonce : p.token, bytes,
         length);
  p.spoke = Clock::now();
}

void UdpNet::send(int peer, int frameID, const void* bytes, int length) {
  const auto it = peers.find(peer);
  if (!isOpen() || it == peers.end() || (!server && !welcomed)) return;
  if (length < 0 || length > kMaxPayload) {
    std::printf("net: datagram of %i bytes not sent (max %i).\n", length, kMaxPayload);
    return;
  }
  sendRaw(it->second, kData, frameID, bytes, length);
}

void UdpNet::setFull(const void* answer, int length) {
  const auto* b = static_cast<const std::uint8_t*>(answer);
  if (b && length > 0 && length <= kMaxPayload) fullAnswer.assign(b, b + length);
  else fullAnswer.clear();
}

void UdpNet::poll() {
  if (fd < 0) return;
  if (discovering && Clock::now() - queried > std::chrono::duration<double>(kKeepAliveSeconds)) sendQuery();
  std::deque<Arrival> batch;
  pollWaiting = true;
  {
    const std::lock_guard<std::mutex> hold(queueLock);
    pollWaiting = false;
    readSocket(kMaxPerPoll);
    batch.swap(arrivals);
    strangersWaiting = 0;
    strangerBytesWaiting = 0;
    bytesWaiting = 0;
  }
  for (const Arrival& a : batch) take(a.bytes.data(), static_cast<int>(a.bytes.size()), a.addr, a.port);
  const auto now = Clock::now();
  std::vector<int> silent;
  for (auto& [id, p] : peers) {
    const double heard = std::chrono::duration<double>(now - p.heard).count();
    const double spoke = std::chrono::duration<double>(now - p.spoke).count();
    if (heard > kTimeoutSeconds) {
      silent.push_back(id);
    } else if (spoke > kKeepAliveSeconds) {
      sendRaw(p, server ? kKeepAlive : !welcomed ? kHello : !confirmed ? kConfirm : kKeepAlive, 0, nullptr, 0);
    }
  }
  for (int id : silent) lose(id);
}

void UdpNet::forget(int peer) {
  const auto it = peers.find(peer);
  if (it == peers.end()) return;
  {
    const std::lock_guard<std::mutex> hold(queueLock);
    byAddress.erase(key(it->second.addr, it->second.port));
  }
  peers.erase(it);
  std::erase_if(inbox, [peer](const Datagram& g) { return g.peer == peer; });
}

void UdpNet::lose(int peer) {
  if (!peers.contains(peer)) return;
  forget(peer);
  // A client that never got its welcome had no connection to lose.
  if (server || welcomed) events.push_back({false, peer, ""});
  welcomed = welcomed && server;
  confirmed = confirmed && server;
}

// A hello or a confirm from an address that is no peer. A hello is welcomed
// with the token derived from its address, port and nonce, and nothing is
// kept; a confirm that carries that token makes a new peer, or, while the
// server is full, gets the refusal and leaves nothing either. An answer is
// never larger than the datagram that asked for it.
void UdpNet::stranger(const std::uint8_t* d, int n, std::uint32_t addr, std::uint16_t port) {
  const bool opening = server && (d[4] == kHello || d[4] == kConfirm);
  const std::uint64_t nonce = n < kHelloSize ? 0 : d[4] == kHello ? tokenOf(d) : get64(d + kHeader);
  if (!opening || nonce == 0) {
    ++dropped;
    if (opening) ++strangersRefused;
    return;
  }
  const std::uint64_t token = tokenFor(addr, port, nonce);
  if (d[4] == kHello) {
    std::uint8_t session[kTokenSize];
    put64(session, token);
    sendTo(addr, port, kWelcome, 1, 0, nonce, session, sizeof session);
    if (!fullAnswer.empty()) refuse(addr, port, token, n - kHeader - kTokenSize);
    return;
  }
  if (tokenOf(d) != token) {
    ++dropped;
    ++wrongToken;
    return;
  }
  if (!fullAnswer.empty()) {
    refuse(addr, port, token, n);
    return;
  }
  const int id = nextPeer++;
  Peer& p = peers[id];
  p.addr = addr;
  p.port = port;
  p.heard = p.spoke = Clock::now();  // it was just welcomed
  p.sendSeq = 1;                     // by the welcome's sequence
  p.recvSeq = get32(d + 8);
  p.nonce = nonce;
  p.token = token;
  p.credit = n;
  {
    const std::lock_guard<std::mutex> hold(queueLock);
    byAddress[key(addr, port)] = id;
  }
  char name[32];
  std::snprintf(name, sizeof name, "%u.%u.%u.%u", addr >> 24, addr >> 16 & 255, addr >> 8 & 255, addr & 255);
  events.push_back({true, id, name});
}

// The refusal as data (frame -1) in the session the welcome gave, when the
// bytes paid for it.
void UdpNet::refuse(std::uint32_t addr, std::uint16_t port, std::uint64_t token, int paid) {
  ++strangersRefused;
  const int answer = static_cast<int>(fullAnswer.size());
  if (kHeader + answer <= paid) sendTo(addr, port, kData, 2, -1, token, fullAnswer.data(), answer);
}

void UdpNet::take(const std::uint8_t* d, int n, std::uint32_t addr, std::uint16_t port) {
  if (n < kHeader || n > kHeader + kMaxPayload || std::memcmp(d, kMagic, 4) != 0 || d[4] > kConfirm) {
    ++dropped;
    return;
  }
  if (loopbackOnly() && !isLoopback(addr)) {
    ++dropped;
    return;
  }
  if (d[4] == kQuery || d[4] == kAnswer) {
    if (d[4] == kQuery && server) answerQuery(n, addr, port);
    else if (d[4] == kAnswer) takeAnswer(d, n, addr, port);
    else ++dropped;
    return;
  }
  const auto found = byAddress.find(key(addr, port));
  if (found == byAddress.end()) {
    stranger(d, n, addr, port);
    return;
  }
  const int id = found->second;
  Peer& p = peers[id];
  const Kind kind = static_cast<Kind>(d[4]);
  // The connection's nonce on a hello or a welcome, the session's token on
  // anything else: a datagram that merely comes from the peer's address is
  // not the peer's.
  const std::uint64_t expected = kind == kHello || kind == kWelcome ? p.nonce : p.token;
  if (expected == 0 || tokenOf(d) != expected) {
    ++dropped;
    ++wrongToken;
    return;
  }
  // Newer, and not further ahead than a real peer can get before it times
  // out (modulo 2^32).
  const std::uint32_t ahead = get32(d + 8) - p.recvSeq;
  if (ahead == 0 || ahead > kSeqWindow) {
    ++dropped;
    if (ahead != 0 && ahead < 0x80000000u) ++outOfWindow;
    return;
  }
  p.recvSeq += ahead;
  p.heard = Clock::now();
  if (p.credit >= 0) p.credit = kind == kData && n > kHeader ? -1 : std::min(p.credit + n, 1LL << 20);
  if (!server && welcomed && kind != kHello && kind != kWelcome) confirmed = true;
  switch (kind) {
    case kWelcome:
      if (server || welcomed) break;
      if (n != kHeader + kTokenSize || get64(d + kHeader) == 0) {
        ++dropped;
        break;
      }
      p.token = get64(d + kHeader);
      welcomed = true;
      events.push_back({true, kServerPeer, "server"});
      sendRaw(p, kConfirm, 0, nullptr, 0);
      break;
    case kBye:
      lose(id);
      break;
    case kHello:    // a peer's hello repeated late: it is a peer already
    case kConfirm:  // a confirm repeated before the server's first word arrived
    case kKeepAlive:
    case kQuery:
    case kAnswer:  // taken above
      break;
    case kData:
      if (n == kHeader) ++dropped;  // nothing in it: recv's 0 means "none waiting"
      else if (server || welcomed) inbox.push_back({id, frameID(d), std::vector<std::uint8_t>(d + kHeader, d + n)});
      break;
  }
}

bool UdpNet::popEvent(Event& e) {
  if (events.empty()) return false;
  e = events.front();
  events.pop_front();
  return true;
}

int UdpNet::recv(int& peer, int& frameID, void* buffer, int capacity) {
  if (inbox.empty() || capacity < 1) return 0;
  Datagram g = std::move(inbox.front());
  inbox.pop_front();
  const int n = std::min(static_cast<int>(g.bytes.size()), capacity);
  std::memcpy(buffer, g.bytes.data(), n);
  peer = g.peer;
  frameID = g.frameID;
  return n;
}

}  // namespace host
