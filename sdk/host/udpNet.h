// UDP transport of the host: one server and its clients exchange datagrams
// of at most 16,384 payload bytes, each under our own 16-byte header.
//
// Header (big-endian): magic "BRNT", kind (u8: data, hello, welcome, bye,
// keep-alive), three zero bytes, sequence (u32, per sender and peer, from
// 1), frame identifier (s32). A client says hello until the server welcomes
// it; the server knows its clients by address and port (a hash map). A
// datagram whose magic, kind or length is wrong, whose payload is empty (a
// data datagram), or whose sequence is not newer than the last one taken
// from that peer (stale or duplicate) or more than kSeqWindow ahead of it
// (forged: a guess far ahead would make every later real datagram stale), is
// dropped and counted; a peer silent for five seconds is disconnected, and
// each side sends a keep-alive after a second of silence. Every call returns
// at once: sockets are non-blocking and each poll reads a bounded number of
// datagrams.
//
// Strangers cannot use the server as a reflector: a hello is padded to
// kHelloSize bytes, a stranger's shorter hello gets no answer, and until a
// peer has sent data the server sends it no more bytes than it received from
// it. While the server is full (setFull) a stranger's hello never becomes a
// peer: it is answered without any state kept, with a welcome and the
// refusal as data (frame -1), when the hello is large enough to pay for them.
//
//   host::UdpNet server, client;
//   server.startServer(24835);
//   client.startClient("127.0.0.1", 24835);
//   ... server.poll(); client.poll(); server.popEvent(e) -> {connected, peer 2}
//   client.send(1, frameID, bytes, n);
#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace host {

class UdpNet {
 public:
  static constexpr int kMaxPayload = 16384;
  static constexpr int kHeader = 16;
  static constexpr int kHelloSize = 256;
  static constexpr std::uint32_t kSeqWindow = 1024;
  static constexpr int kServerPeer = 1;
  static constexpr double kTimeoutSeconds = 5.0;
  static constexpr double kKeepAliveSeconds = 1.0;
  static constexpr int kMaxPerPoll = 512;
  enum Kind : std::uint8_t { kData = 0, kHello = 1, kWelcome = 2, kBye = 3, kKeepAlive = 4 };

  struct Event {
    bool connected = false;
    int peer = 0;
    std::string name;
  };

  // Only the loopback address: the server binds it and every other peer is
  // refused (the host option "--net-loopback"; the tests' setting).
  static bool& loopbackOnly();

  UdpNet() = default;
  ~UdpNet() { close(); }
  UdpNet(const UdpNet&) = delete;
  UdpNet& operator=(const UdpNet&) = delete;

  // Binds the port on every interface (on the loopback address while
  // loopbackOnly()); false with a console line when it cannot.
  bool startServer(int port);
  // A server without a socket, fed through take(); what it would send is
  // only counted (fuzzing).
  void startOffline();
  // Resolves host and says hello; false with a console line for a name that
  // does not resolve or an address refused.
  bool startClient(const std::string& hostName, int port);
  // Says bye to every peer and closes the socket.
  void close();
  bool isOpen() const { return fd >= 0 || offline; }
  bool isServer() const { return server; }
  // Reads what waits (at most kMaxPerPoll datagrams), handles hellos,
  // welcomes, byes and time-outs, sends hellos and keep-alives.
  void poll();
  // One datagram as it arrived from addr:port (IPv4 and port, host order).
  void take(const std::uint8_t* d, int n, std::uint32_t addr, std::uint16_t port);
  bool popEvent(Event& e);
  // Data to a connected peer; a payload above kMaxPayload or an unknown
  // peer is refused with a console line.
  void send(int peer, int frameID, const void* bytes, int length);
  // The next data datagram: its length (never 0), sender and frame; 0 when
  // none waits.
  int recv(int& peer, int& frameID, void* buffer, int capacity);
  // Forgets a peer the server refused, without a word to it.
  void forget(int peer);
  // The server is full while answer is set (the bytes that tell a stranger
  // so); null clears it.
  void setFull(const void* answer, int length);
  // The port the socket is bound to (the server's, after startServer(0)).
  int localPort() const;
  int peerCount() const { return static_cast<int>(peers.size()); }
  // The newest sequence taken from a peer (0 for an unknown one).
  std::uint32_t lastSequence(int peer) const;

  // Counters for tests, fuzzing and the benchmark.
  int dropped = 0;         // every datagram not taken
  int outOfWindow = 0;     // of them: sequences too far ahead
  int strangersRefused = 0;  // hellos answered while full, or too short to answer
  long long sentBytes = 0;   // datagrams sent, headers included
  int withheld = 0;          // datagrams not sent to a peer that has not paid for them

 private:
  using Clock = std::chrono::steady_clock;
  struct Peer {
    std::uint32_t addr = 0;  // IPv4, host order
    std::uint16_t port = 0;
    std::uint32_t sendSeq = 0;
    std::uint32_t recvSeq = 0;
    // Bytes the peer may still be sent before it has sent data; -1 once it has.
    long long credit = -1;
    Clock::time_point heard, spoke;
  };
  struct Datagram {
    int peer, frameID;
    std::vector<std::uint8_t> bytes;
  };
  static std::uint64_t key(std::uint32_t addr, std::uint16_t port) { return std::uint64_t{addr} << 16 | port; }

  void sendRaw(Peer& p, Kind kind, int frameID, const void* bytes, int length);
  void sendTo(std::uint32_t addr, std::uint16_t port, Kind kind, std::uint32_t seq, int frameID, const void* bytes,
              int length);
  void stranger(const std::uint8_t* d, int n, std::uint32_t addr, std::uint16_t port);
  void lose(int peer);

  int fd = -1;
  bool offline = false;
  bool server = false;
  bool welcomed = false;
  int nextPeer = 2;
  std::map<int, Peer> peers;
  std::unordered_map<std::uint64_t, int> byAddress;
  std::vector<std::uint8_t> fullAnswer;
  std::deque<Event> events;
  std::deque<Datagram> inbox;
};

}  // namespace host
