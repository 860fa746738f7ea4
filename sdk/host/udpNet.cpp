#include "sdk/host/udpNet.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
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
  fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  ::fcntl(fd, F_SETFL, O_NONBLOCK);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(loopbackOnly() ? INADDR_LOOPBACK : INADDR_ANY);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    std::printf("net: cannot bind UDP port %i: %s\n", port, std::strerror(errno));
    ::close(fd);
    fd = -1;
    return false;
  }
  server = true;
  return true;
}

void UdpNet::startOffline() {
  close();
  offline = true;
  server = true;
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
  fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  ::fcntl(fd, F_SETFL, O_NONBLOCK);
  server = false;
  welcomed = false;
  Peer& p = peers[kServerPeer];
  p.addr = addr;
  p.port = static_cast<std::uint16_t>(port);
  p.nonce = drawToken();
  p.heard = p.spoke = Clock::now();
  byAddress[key(p.addr, p.port)] = kServerPeer;
  sendRaw(p, kHello, 0, nullptr, 0);
  return true;
}

bool UdpNet::startDiscovery(int port) {
  close();
  fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) {
    std::printf("net: cannot open a socket to search for servers: %s\n", std::strerror(errno));
    return false;
  }
  ::fcntl(fd, F_SETFL, O_NONBLOCK);
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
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
  if (fd >= 0) ::close(fd);
  fd = -1;
  offline = false;
  peers.clear();
  byAddress.clear();
  fullAnswer.clear();
  events.clear();
  inbox.clear();
  welcomed = false;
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
  // A hello pays for the server's answer: its welcome and the join that follows.
  static const std::uint8_t padding[kHelloSize - kHeader] = {};
  std::uint8_t session[kTokenSize];
  if (kind == kHello) {
    bytes = padding;
    length = sizeof padding;
  } else if (kind == kWelcome) {
    put64(session, p.token);
    bytes = session;
    length = sizeof session;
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
  std::uint8_t d[kHeader + kMaxPayload + 1];
  for (int i = 0; i < kMaxPerPoll; ++i) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    const ssize_t n = ::recvfrom(fd, d, sizeof d, 0, reinterpret_cast<sockaddr*>(&a), &len);
    if (n < 0) {
      if (errno == EINTR || errno == ECONNREFUSED) continue;
      break;
    }
    take(d, static_cast<int>(n), ntohl(a.sin_addr.s_addr), ntohs(a.sin_port));
  }
  const auto now = Clock::now();
  std::vector<int> silent;
  for (auto& [id, p] : peers) {
    const double heard = std::chrono::duration<double>(now - p.heard).count();
    const double spoke = std::chrono::duration<double>(now - p.spoke).count();
    if (heard > kTimeoutSeconds) {
      silent.push_back(id);
    } else if (spoke > kKeepAliveSeconds) {
      sendRaw(p, server || welcomed ? kKeepAlive : kHello, 0, nullptr, 0);
    }
  }
  for (int id : silent) lose(id);
}

void UdpNet::forget(int peer) {
  const auto it = peers.find(peer);
  if (it == peers.end()) return;
  byAddress.erase(key(it->second.addr, it->second.port));
  peers.erase(it);
  std::erase_if(inbox, [peer](const Datagram& g) { return g.peer == peer; });
}

void UdpNet::lose(int peer) {
  if (!peers.contains(peer)) return;
  forget(peer);
  // A client that never got its welcome had no connection to lose.
  if (server || welcomed) events.push_back({false, peer, ""});
  welcomed = welcomed && server;
}

// A hello from an address that is no peer: a new peer, or, while the server
// is full, an answer that keeps nothing. An answer is never larger than the
// hello that asked for it.
void UdpNet::stranger(const std::uint8_t* d, int n, std::uint32_t addr, std::uint16_t port) {
  const std::uint64_t nonce = tokenOf(d);
  if (!server || d[4] != kHello || n < kHelloSize || nonce == 0) {
    ++dropped;
    if (server && d[4] == kHello) ++strangersRefused;
    return;
  }
  if (!fullAnswer.empty()) {
    ++strangersRefused;
    const int answer = static_cast<int>(fullAnswer.size());
    if (2 * kHeader + kTokenSize + answer > n) return;
    std::uint8_t session[kTokenSize];
    const std::uint64_t token = drawToken();
    put64(session, token);
    sendTo(addr, port, kWelcome, 1, 0, nonce, session, sizeof session);
    sendTo(addr, port, kData, 2, -1, token, fullAnswer.data(), answer);
    return;
  }
  const int id = nextPeer++;
  Peer& p = peers[id];
  p.addr = addr;
  p.port = port;
  p.heard = Clock::now();
  p.recvSeq = get32(d + 8);
  p.nonce = nonce;
  p.token = drawToken();
  p.credit = n;
  byAddress[key(addr, port)] = id;
  char name[32];
  std::snprintf(name, sizeof name, "%u.%u.%u.%u", addr >> 24, addr >> 16 & 255, addr >> 8 & 255, addr & 255);
  events.push_back({true, id, name});
  sendRaw(p, kWelcome, 0, nullptr, 0);
}

void UdpNet::take(const std::uint8_t* d, int n, std::uint32_t addr, std::uint16_t port) {
  if (n < kHeader || n > kHeader + kMaxPayload || std::memcmp(d, kMagic, 4) != 0 || d[4] > kAnswer) {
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
  switch (kind) {
    case kHello:
      if (server) sendRaw(p, kWelcome, 0, nullptr, 0);  // our welcome was lost
      break;
    case kWelcome:
      if (server || welcomed) break;
      if (n != kHeader + kTokenSize || get64(d + kHeader) == 0) {
        ++dropped;
        break;
      }
      p.token = get64(d + kHeader);
      welcomed = true;
      events.push_back({true, kServerPeer, "server"});
      break;
    case kBye:
      lose(id);
      break;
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
