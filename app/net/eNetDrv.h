// eNetDrv: the transport under the network manager. A driver delivers
// datagrams, each with a frame identifier beside its bytes, between one
// server and its clients, and reports peers that come and go. The manager
// calls it from the main loop only; no operation blocks for long.
//
// Contract the manager relies on: startServer and startClient are nonzero on
// success; notifyConnect reports each new peer once through connection and
// each lost one through disconnection (a client's one peer is its server);
// recv returns the next datagram (its length, 0 when none waits: a driver
// never hands out an empty one) with its sender and frame identifier, in
// order and without duplicates. A peer whose connection was refused is
// forgotten at once. A peer is reported only once it has shown that it
// receives what is sent to the address it speaks from (on this host's UDP
// driver: it sent back the token of its welcome), so a datagram from a
// made-up address never takes a player slot.
//
// The manager makes its driver with createNetDrv: this host's UDP driver,
// unless a test has swapped in a factory of its own.
//
//   eNetDrv* d = createNetDrv(port);   // an eHostNetDrv on the port
//   eNetDrvFactory kept = swapNetDrvFactory(makeFake);
//   ...
//   swapNetDrvFactory(kept);
#pragma once
#include "sdk/types.h"

class eNetConnectNotify {
 public:
  virtual ~eNetConnectNotify() = default;
  // Nonzero when the connection is accepted.
  virtual int connection(int netID, const char* name) = 0;
  virtual void disconnection(int netID) = 0;
};

// Told of each server that answers a search (beginFindServers to
// endFindServers, delivered from notifyDiscover): its information record
// (the bytes it gave setServerInfo), the name to join it by and the answer's
// delay in seconds. A listener keeps at most what its own room holds.
class eNetDiscoverNotify {
 public:
  virtual ~eNetDiscoverNotify() = default;
  virtual void serverFound(const void* info, int size, const char* name, float time) = 0;
};

class eNetDrv {
 public:
  virtual ~eNetDrv() = default;
  virtual void init() {}
  virtual void close() {}
  virtual void notifyConnect(eNetConnectNotify*) {}
  virtual void notifyDiscover(eNetDiscoverNotify*) {}
  virtual bool isLanDisconnected() { return false; }
  // Starts a search for servers; 0 when the driver cannot search.
  virtual int beginFindServers() { return 0; }
  virtual void endFindServers() {}
  virtual u64 getHardwareTimeOffsetUS() { return 0; }
  virtual int startServer() { return 0; }
  virtual int startClient(const char* /*host*/, bool) { return 0; }
  virtual void disconnect() {}
  virtual void setServerInfo(const void*, int) {}
  // While answer is set the server is full: a stranger is told so with these
  // bytes (the join packet that refuses it) and never becomes a peer; null:
  // new peers reach connection again.
  virtual void setServerFull(const void* /*answer*/, int /*length*/) {}
  virtual int recvServerInfo(void*, int) { return 0; }
  virtual void send(int netID, int frameID, const void* bytes, int length) = 0;
  virtual int recv(int& netID, int& frameID, void* buffer, int capacity) = 0;
  virtual void barrier() {}
  virtual void dumpStats() {}
};

// The driver for the server port (the client's port comes with its host
// name), from the current factory; null when it makes none.
using eNetDrvFactory = eNetDrv* (*)(int port);
eNetDrv* createNetDrv(int port);
// Makes createNetDrv use factory from now on; returns the one it replaces.
eNetDrvFactory swapNetDrvFactory(eNetDrvFactory factory);
// This host's driver: UDP on the port (the factory's default).
eNetDrv* createHostNetDrv(int port);
