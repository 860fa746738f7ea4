// UDP transport of the host: one server and its clients exchange datagrams
// of at most 16,384 payload bytes, each under our own 24-byte header.
//
// Header (big-endian): magic "BRNT", kind (u8: data, hello, welcome, bye,
// keep-alive, query, answer, confirm), three zero bytes, sequence (u32, per
// sender and peer, from 1), frame identifier (s32), token (u64). The token is
// what a blind forger, who knows no more than a peer's address and port,
// cannot know.
//
// Handshake: the client's hello carries its nonce, drawn at random for the
// connection. The server answers every hello with a welcome that echoes the
// nonce and gives the session token as its 8-byte payload, and keeps nothing:
// the token is a keyed hash of the hello's address, port and nonce under a
// secret the server drew at start. The client then sends a confirm (the
// token in its header, the nonce as its payload), again each second until
// the server speaks; only a confirm whose token the server can derive again
// makes the client a peer, reported connected (the client reports its server
// connected at the welcome); the server then knows the client by address and
// port (a hash map). A forged hello from a made-up address therefore takes
// nothing: its welcome goes to that address, and whoever did not receive it
// cannot confirm. Every other datagram between the two carries the session
// token. A datagram whose magic, kind or length is
// wrong, whose token is not the session's (the nonce for a hello or a
// welcome), whose payload is empty (a data datagram), or whose sequence is
// not newer than the last one taken from that peer (stale or duplicate) or
// more than kSeqWindow ahead of it, is dropped and counted; a peer silent for
// five seconds is disconnected, and each side sends a keep-alive after a
// second of silence. Nothing is encrypted: whoever sees the datagrams on
// their way sees the token, and can read them and inject more.
//
// Every call returns at once. While a socket is open a reader thread moves
// what arrives from the socket to a queue, so that the kernel's buffer does
// not fill between two polls of a slow frame; the queue holds at most
// kMaxStrangersWaiting datagrams and kMaxStrangerBytes from addresses that
// are no peer and at most kMaxWaitingBytes in all, and sheds (counts) the
// rest, so that a flood of strangers never crowds out a peer. poll() reads what is left in the socket
// (at most kMaxPerPoll datagrams) after the queue, in the order they came,
// and handles them on the caller's thread; the reader only reads.
//
// Strangers cannot use the server as a reflector: a hello and a confirm are
// padded to kHelloSize bytes, a shorter one gets no answer, and until a peer
// has sent data the server sends it no more bytes than it received from it.
// While the server is full (setFull) a stranger never becomes a peer: its
// hello is answered with a welcome and the refusal as data (frame -1), a
// confirm with the refusal alone, without any state kept, when the datagram
// is large enough to pay for them.
//
// Discovery: a searching transport (startDiscovery) sends a query, padded to
// kQuerySize bytes, to the broadcast address (to the loopback address while
// loopbackOnly()) on the server port, again every second while it searches.
// A server that has its information record (setServerInfo) answers each
// query, never with more bytes than the query, from anyone, keeping nothing:
// payload = record length (u16), the record (at most kMaxInfo bytes), the
// server's name (1 to kMaxName bytes, no zero, no colon: the name is what a
// player joins by) and its terminating zero. The
// searcher checks an answer whole (lengths adding up exactly to the
// datagram, from the server port) and takes one per server and search, at
// most kMaxAnswers waiting; a discovered name then joins that server's
// address in startClient. Queries and answers carry no token.
//
//   host::UdpNet server, client;
//   server.startServer(24835);
//   client.startClient("127.0.0.1", 24835);
//   ... server.poll(); client.poll(); server.popEvent(e) -> {connected, peer 2}
//   client.send(1, frameID, bytes, n);
//
//   server.setServerInfo(record, n);          // answered to every query
//   searcher.startDiscovery(24835);
//   ... searcher.poll(); searcher.popAnswer(a) -> {record, "host", 0.002 s}
//   searcher.startClient(a.name, 24835);      // the address that answered
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace host {

class UdpNet {
 public:
  static constexpr int kMaxPayload = 16384;
  static constexpr int kHeader = 24;
  static constexpr int kTokenSize = 8;  // the welcome's payload: the session token
  static constexpr int kHelloSize = 256;
  static constexpr std::uint32_t kSeqWindow = 1024;
  static constexpr int kServerPeer = 1;
  static constexpr double kTimeoutSeconds = 5.0;
  static constexpr double kKeepAliveSeconds = 1.0;
  static constexpr int kMaxPerPoll = 512;
  static constexpr int kMaxStrangersWaiting = 4096;
  static constexpr long long kMaxWaitingBytes = 4 << 20;
  static constexpr long long kMaxStrangerBytes = 1 << 20;  // strangers' share of kMaxWaitingBytes
  static constexpr int kReceiveBuffer = 1 << 20;  // asked of the kernel, which may give less
  static constexpr int kQuerySize = 512;
  static constexpr int kMaxInfo = 256;
  static constexpr int kMaxName = 79;
  static constexpr int kMaxAnswers = 16;
  enum Kind : std::uint8_t {
    kData = 0, kHello = 1, kWelcome = 2, kBye = 3, kKeepAlive = 4, kQuery = 5, kAnswer = 6, kConfirm = 7
  };

  struct Event {
    bool connected = false;
    int peer = 0;
    std::string name;
  };
  // A server that answered a search.
  struct Answer {
    std::vector<std::uint8_t> info;  // at most kMaxInfo bytes
    std::string name;                // 1 to kMaxName characters
    float seconds = 0;               // since the last query went out
    std::uint32_t addr = 0;
    std::uint16_t port = 0;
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
  // Opens a socket of its own and sends the first query for servers on
  // port; false with a console line when it cannot.
  bool startDiscovery(int port);
  // A searcher without a socket, fed through take() (fuzzing).
  void startDiscoveryOffline(int port);
  bool isDiscovering() const { return discovering; }
  // The next server that answered, checked whole; false when none waits.
  bool popAnswer(Answer& a);
  // The record a server answers queries with (cut to kMaxInfo bytes); null
  // or empty: queries go unanswered.
  void setServerInfo(const void* info, int length);
  // The name a server answers with: this machine's name until set (cut to
  // kMaxName characters, before any colon).
  void setServerName(const std::string& name);
  const std::string& getServerName() const { return serverName; }
  // Reads one answer payload (what follows the header); false when its
  // lengths do not add up or the name is empty, too long or holds a zero.
  static bool readAnswer(const std::uint8_t* payload, int n, Answer& a);
  // Says bye to every peer and closes the socket.
  void close();
  bool isOpen() const { return fd >= 0 || offline; }
  bool isServer() const { return server; }
  // Handles what the reader queued and what waits in the socket (at most
  // kMaxPerPoll datagrams more): hellos, welcomes, confirms, byes, data and
  // time-outs; sends hellos, confirms and keep-alives.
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
  // The token of a peer's session (0 for an unknown peer, or before the
  // welcome on a client); for tests, fuzzing and the benchmark.
  std::uint64_t sessionToken(int peer) const;
  // The token the server gives a hello from addr:port with nonce (what its
  // welcome carries); for tests and fuzzing.
  std::uint64_t tokenFor(std::uint32_t addr, std::uint16_t port, std::uint64_t nonce) const;
  // A token drawn from the system's random source, never 0.
  static std::uint64_t drawToken();

  // Counters for tests, fuzzing and the benchmark.
  int dropped = 0;         // every datagram not taken
  int outOfWindow = 0;     // of them: sequences too far ahead
  int wrongToken = 0;      // of them: without the token their address was given
  int strangersRefused = 0;  // hellos answered while full, or too short to answer
  long long sentBytes = 0;   // datagrams sent, headers included
  int withheld = 0;          // datagrams not sent to a peer that has not paid for them
  // Datagrams read from the socket, and of them those shed because the queue
  // held its share (both also counted by the reader thread).
  std::atomic<long long> received{0};
  std::atomic<long long> shed{0};

 private:
  using Clock = std::chrono::steady_clock;
  struct Peer {
    std::uint32_t addr = 0;  // IPv4, host order
    std::uint16_t port = 0;
    std::uint32_t sendSeq = 0;
    std::uint32_t recvSeq = 0;
    std::uint64_t nonce = 0;  // the client's, from its hello: hellos and welcomes carry it
    std::uint64_t token = 0;  // the session's: every other datagram carries it (0 before the welcome)
    // Bytes the peer may still be sent before it has sent data; -1 once it has.
    long long credit = -1;
    Clock::time_point heard, spoke;
  };
  struct Datagram {
    int peer, frameID;
    std::vector<std::uint8_t> bytes;
  };
  // As read from the socket, waiting for poll.
  struct Arrival {
    std::vector<std::uint8_t> bytes;
    std::uint32_t addr;
    std::uint16_t port;
  };
  static std::uint64_t key(std::uint32_t addr, std::uint16_t port) { return std::uint64_t{addr} << 16 | port; }

  void sendRaw(Peer& p, Kind kind, int frameID, const void* bytes, int length);
  void sendTo(std::uint32_t addr, std::uint16_t port, Kind kind, std::uint32_t seq, int frameID, std::uint64_t token,
              const void* bytes, int length);
  void stranger(const std::uint8_t* d, int n, std::uint32_t addr, std::uint16_t port);
  void refuse(std::uint32_t addr, std::uint16_t port, std::uint64_t token, int paid);
  void open(int socket);
  void readSocket(int most);
  void readerLoop();
  void lose(int peer);
  void sendQuery();
  void answerQuery(int n, std::uint32_t addr, std::uint16_t port);
  void takeAnswer(const std::uint8_t* d, int n, std::uint32_t addr, std::uint16_t port);

  int fd = -1;
  bool offline = false;
  bool server = false;
  bool welcomed = false;
  bool confirmed = false;  // a client's server has spoken since the welcome
  std::uint64_t secret[2] = {};  // the server's key for session tokens
  int nextPeer = 2;
  std::map<int, Peer> peers;
  // Written under queueLock (the reader classifies by it), read freely on
  // the caller's thread.
  std::unordered_map<std::uint64_t, int> byAddress;
  // The reader thread and what it shares.
  std::thread reader;
  int wakeFd = -1;
  std::mutex queueLock;
  std::atomic<bool> pollWaiting{false};
  std::deque<Arrival> arrivals;
  int strangersWaiting = 0;
  long long strangerBytesWaiting = 0;
  long long bytesWaiting = 0;
  std::vector<std::uint8_t> fullAnswer;
  std::deque<Event> events;
  std::deque<Datagram> inbox;
  // Discovery.
  std::vector<std::uint8_t> serverInfo;
  std::string serverName;
  bool discovering = false;
  int searchPort = 0;
  Clock::time_point queried;
  std::deque<Answer> answers;
  std::set<std::uint64_t> answered;  // servers heard in this search
  // Discovered names and where they answered from (kept across close).
  std::map<std::string, std::pair<std::uint32_t, std::uint16_t>> discovered;
};

}  // namespace host
