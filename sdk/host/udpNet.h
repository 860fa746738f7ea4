// UDP transport of the host: one server and its clients exchange datagrams
// of at most 16,384 payload bytes, each under our own 16-byte header.
//
// Header (big-endian): magic "BRNT", kind (u8: data, hello, welcome, bye,
// keep-alive), three zero bytes, sequence (u32, per sender and peer, from
// 1), frame identifier (s32). A client says hello until the server welcomes
// it; the server knows its clients by address. A datagram whose magic, kind
// or length is wrong, or whose sequence is not newer than the last one
// taken from that peer (stale or duplicate), is dropped; a peer silent for
// five seconds is disconnected, and each side sends a keep-alive after a
// second of silence. Every call returns at once: sockets are non-blocking
// and each poll reads a bounded number of datagrams.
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
#include <vector>

namespace host {

class UdpNet {
 public:
  static constexpr int kMaxPayload = 16384;
  static constexpr int kHeader = 16;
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
  // Resolves host and says hello; false with a console line for a name that
  // does not resolve or an address refused.
  bool startClient(const std::string& hostName, int port);
  // Says bye to every peer and closes the socket.
  void close();
  bool isOpen() const { return fd >= 0; }
  bool isServer() const { return server; }
  // Reads what waits (at most kMaxPerPoll datagrams), handles hellos,
  // welcomes, byes and time-outs, sends hellos and keep-alives.
  void poll();
  bool popEvent(Event& e);
  // Data to a connected peer; a payload above kMaxPayload or an unknown
  // peer is refused with a console line.
  void send(int peer, int frameID, const void* bytes, int length);
  // The next data datagram: its length (0 when none), sender and frame.
  int recv(int& peer, int& frameID, void* buffer, int capacity);
  // The port the socket is bound to (the server's, after startServer(0)).
  int localPort() const;

  // Counters for tests and the benchmark.
  int dropped = 0;

 private:
  using Clock = std::chrono::steady_clock;
  struct Peer {
    std::uint32_t addr = 0;  // IPv4, host order
    std::uint16_t port = 0;
    std::uint32_t sendSeq = 0;
    std::uint32_t recvSeq = 0;
    Clock::time_point heard, spoke;
  };
  struct Datagram {
    int peer, frameID;
    std::vector<std::uint8_t> bytes;
  };

  void sendRaw(Peer& p, Kind kind, int frameID, const void* bytes, int length);
  void handle(const std::uint8_t* d, int n, std::uint32_t addr, std::uint16_t port);
  void lose(int peer);

  int fd = -1;
  bool server = false;
  bool welcomed = false;
  int nextPeer = 2;
  std::map<int, Peer> peers;
  std::deque<Event> events;
  std::deque<Datagram> inbox;
};

}  // namespace host
