// A scripted network in one process for the network manager's tests: one
// FakeWire joins a server driver and its clients; datagrams wait in each
// driver's inbox until recv, connections until notifyConnect. A test drops
// the next datagrams a driver sends, injects its own, and reads everything a
// driver sent (its frame identifier and bytes).
//
//   FakeWire wire;
//   wire.install();                       // createNetDrv makes FakeNetDrvs on it
//   server.start(true); client.start(true);
//   wire.driver(1)->dropNext = 1;          // the server's next datagram is lost
//
// A search (beginFindServers) finds the wire's server, named "server", with
// the record it gave setServerInfo, and every answer a test put in
// wire.answers; notifyDiscover delivers them once per search.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/net/eNetDrv.h"

struct FakeAnswer {
  std::vector<u8> info;
  std::string name;
  float time = 0.004f;
};

struct FakeDatagram {
  int from = 0;
  int frameID = 0;
  std::vector<u8> bytes;
};

class FakeNetDrv;

class FakeWire {
 public:
  static constexpr int kServerID = 1;
  ~FakeWire() {
    if (installed) swapNetDrvFactory(previous);
  }
  // Makes createNetDrv create drivers on this wire until the wire goes.
  void install() {
    const eNetDrvFactory replaced = swapNetDrvFactory([](int) -> eNetDrv* { return current()->make(); });
    if (!installed) previous = replaced;
    installed = true;
    current() = this;
  }
  inline eNetDrv* make();
  FakeNetDrv* driver(int id) const {
    const auto it = drivers.find(id);
    return it == drivers.end() ? nullptr : it->second;
  }

  // Runs while a driver has nothing to receive (a joining client lets the
  // server answer from inside its wait).
  std::function<void()> onIdle;
  std::map<int, FakeNetDrv*> drivers;  // by net ID; the server is kServerID
  std::vector<FakeNetDrv*> made;       // in order of creation (live ones)
  int nextID = 2;
  bool refuseServer = false;
  bool refuseClients = false;
  bool refuseSearch = false;
  std::vector<FakeAnswer> answers;  // what each search finds besides the server

 private:
  bool installed = false;
  eNetDrvFactory previous = nullptr;
  static FakeWire*& current() {
    static FakeWire* w = nullptr;
    return w;
  }
};

class FakeNetDrv : public eNetDrv {
 public:
  explicit FakeNetDrv(FakeWire* w) : wire(w) {}
  ~FakeNetDrv() override {
    if (wire->driver(id) == this) wire->drivers.erase(id);
    std::erase(wire->made, this);
  }

  int startServer() override {
    if (wire->refuseServer || wire->driver(FakeWire::kServerID)) return 0;
    id = FakeWire::kServerID;
    wire->drivers[id] = this;
    return 1;
  }
  int startClient(const char*, bool) override {
    FakeNetDrv* server = wire->driver(FakeWire::kServerID);
    if (wire->refuseClients || !server) return 0;
    id = wire->nextID++;
    wire->drivers[id] = this;
    server->arrivals.push_back({id, "client" + std::to_string(id)});
    arrivals.push_back({FakeWire::kServerID, "server"});
    return 1;
  }
  void disconnect() override {
    if (id == 0) return;
    for (auto& [other, d] : wire->drivers)
      if (d != this && (id == FakeWire::kServerID || other == FakeWire::kServerID)) d->departures.push_back(id);
    wire->drivers.erase(id);
    id = 0;
  }
  void notifyConnect(eNetConnectNotify* n) override {
    while (!arrivals.empty()) {
      const auto [peer, name] = arrivals.front();
      arrivals.pop_front();
      n->connection(peer, name.c_str());
    }
    while (!departures.empty()) {
      const int peer = departures.front();
      departures.pop_front();
      n->disconnection(peer);
    }
  }
  int beginFindServers() override {
    if (wire->refuseSearch) return 0;
    ++searches;
    searching = true;
    found.clear();
    if (FakeNetDrv* server = wire->driver(FakeWire::kServerID); server && !server->serverInfo.empty())
      found.push_back({server->serverInfo, "server"});
    found.insert(found.end(), wire->answers.begin(), wire->answers.end());
    return 1;
  }
  void endFindServers() override {
    searching = false;
    found.clear();
  }
  void notifyDiscover(eNetDiscoverNotify* n) override {
    ++discoverCalls;
    if (!searching) return;
    std::vector<FakeAnswer> now;
    now.swap(found);
    for (const FakeAnswer& a : now) n->serverFound(a.info.data(), static_cast<int>(a.info.size()), a.name.c_str(), a.time);
  }
  void setServerInfo(const void* b, int n) override {
    serverInfo.assign(static_cast<const u8*>(b), static_cast<const u8*>(b) + n);
  }
  void send(int netID, int frameID, const void* bytes, int length) override {
    FakeDatagram d{id, frameID, std::vector<u8>(static_cast<const u8*>(bytes), static_cast<const u8*>(bytes) + length)};
    sent.emplace_back(netID, d);
    if (dropNext > 0) {
      --dropNext;
      return;
    }
    if (FakeNetDrv* to = wire->driver(netID)) to->inbox.push_back(std::move(d));
  }
  int recv(int& netID, int& frameID, void* buffer, int capacity) override {
    if (inbox.empty() && wire->onIdle && !idling) {
      idling = true;
      wire->onIdle();
      idling = false;
    }
    if (inbox.empty()) return 0;
    FakeDatagram d = std::move(inbox.front());
    inbox.pop_front();
    const int n = static_cast<int>(d.bytes.size()) < capacity ? static_cast<int>(d.bytes.size()) : capacity;
    std::copy(d.bytes.begin(), d.bytes.begin() + n, static_cast<u8*>(buffer));
    netID = d.from;
    frameID = d.frameID;
    return n;
  }
  void inject(int from, int frameID, std::vector<u8> bytes) { inbox.push_back({from, frameID, std::move(bytes)}); }

  FakeWire* wire;
  bool idling = false;
  int id = 0;
  int dropNext = 0;
  std::deque<FakeDatagram> inbox;
  std::deque<std::pair<int, std::string>> arrivals;
  std::deque<int> departures;
  std::vector<std::pair<int, FakeDatagram>> sent;  // (to, datagram)
  std::vector<u8> serverInfo;
  bool searching = false;
  int searches = 0;
  int discoverCalls = 0;
  std::vector<FakeAnswer> found;  // answers of this search not yet delivered
};

eNetDrv* FakeWire::make() {
  FakeNetDrv* d = new FakeNetDrv(this);
  made.push_back(d);
  return d;
}
