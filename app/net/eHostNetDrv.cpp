// The host's network driver: the manager's datagrams over the host's UDP
// transport. Installed as the platform driver at start-up. A search for
// servers uses the transport's discovery on the server port; a found
// server's name then joins the address that answered.
#include <memory>

#include "app/net/eNetDrv.h"
#include "sdk/host/host.h"
#include "sdk/host/udpNet.h"

namespace {

class eHostNetDrv : public eNetDrv {
 public:
  // The host's "--net-port=" wins over the game's port.
  explicit eHostNetDrv(int port) : port(host::settings().netPort > 0 ? host::settings().netPort : port) {}

  int startServer() override { return net.startServer(port) ? 1 : 0; }
  int startClient(const char* host, bool) override { return net.startClient(host, port) ? 1 : 0; }
  void disconnect() override { net.close(); }
  bool isLanDisconnected() override { return !net.isOpen(); }
  void notifyConnect(eNetConnectNotify* n) override {
    net.poll();
    host::UdpNet::Event e;
    while (net.popEvent(e)) {
      if (!e.connected) n->disconnection(e.peer);
      else if (!n->connection(e.peer, e.name.c_str())) net.forget(e.peer);
    }
  }
  void setServerFull(const void* answer, int length) override { net.setFull(answer, length); }
  void setServerInfo(const void* info, int length) override { net.setServerInfo(info, length); }
  int beginFindServers() override { return net.startDiscovery(port) ? 1 : 0; }
  void endFindServers() override {
    if (net.isDiscovering()) net.close();
  }
  void notifyDiscover(eNetDiscoverNotify* n) override {
    if (!net.isDiscovering()) return;
    net.poll();
    for (host::UdpNet::Answer a; net.popAnswer(a);)
      n->serverFound(a.info.data(), static_cast<int>(a.info.size()), a.name.c_str(), a.seconds);
  }
  void send(int netID, int frameID, const void* bytes, int length) override { net.send(netID, frameID, bytes, length); }
  int recv(int& netID, int& frameID, void* buffer, int capacity) override {
    int n = net.recv(netID, frameID, buffer, capacity);
    if (n == 0) {
      net.poll();
      n = net.recv(netID, frameID, buffer, capacity);
    }
    return n;
  }

 private:
  host::UdpNet net;
  int port;
};

}  // namespace

eNetDrv* createHostNetDrv(int port) { return new eHostNetDrv(port); }
