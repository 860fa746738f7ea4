// The two drivers of this program: eNetDemoRecorder wraps the platform's
// driver and writes every packet a client receives into a demo file;
// eNetDemoPlayer stands in for a server and feeds a recorded demo back to a
// client at the scene times its packets arrived.
//
// Demo file "demos/demo01.edemo" under the local common path of the disc
// folder, big-endian: records of "dfrm", float scene time (frames), s32
// frame identifier, u32 length n and n packet bytes, in order of reception
// (the join packet first), then "end!" once the recorder disconnects.
//
//   theNetMgr._recordDemo = true;   // "-record": the platform driver wrapped
//   theNetMgr._playDemo = true;     // "-play": the demo player instead
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "app/net/eNetDrv.h"

// The host file that demos are written to and read from.
std::string demoFilePath();

class eNetDemoRecorder : public eNetDrv {
 public:
  // Takes ownership of the wrapped driver.
  explicit eNetDemoRecorder(eNetDrv* inner) : drv(inner) {}
  ~eNetDemoRecorder() override;

  void init() override { drv->init(); }
  void close() override { drv->close(); }
  void notifyConnect(eNetConnectNotify* n) override { drv->notifyConnect(n); }
  void notifyDiscover(eNetDiscoverNotify* n) override { drv->notifyDiscover(n); }
  int beginFindServers() override { return drv->beginFindServers(); }
  void endFindServers() override { drv->endFindServers(); }
  u64 getHardwareTimeOffsetUS() override { return drv->getHardwareTimeOffsetUS(); }
  int startServer() override { return drv->startServer(); }
  int startClient(const char* host, bool flag) override;
  void disconnect() override;
  void setServerInfo(const void* b, int n) override { drv->setServerInfo(b, n); }
  void setServerFull(const void* b, int n) override { drv->setServerFull(b, n); }
  void send(int netID, int frameID, const void* bytes, int length) override { drv->send(netID, frameID, bytes, length); }
  int recv(int& netID, int& frameID, void* buffer, int capacity) override;
  void barrier() override { drv->barrier(); }
  void dumpStats() override { drv->dumpStats(); }

  bool recording() const { return file != nullptr; }

 private:
  void writeBytes(const void* b, int n);

  std::unique_ptr<eNetDrv> drv;
  std::FILE* file = nullptr;
};

class eNetDemoPlayer : public eNetDrv {
 public:
  static constexpr int kPeer = 2;
  ~eNetDemoPlayer() override { disconnect(); }

  int startClient(const char* host, bool flag) override;
  void notifyConnect(eNetConnectNotify* n) override;
  void disconnect() override;
  void send(int, int, const void*, int) override {}
  int recv(int& netID, int& frameID, void* buffer, int capacity) override;

 private:
  void readBytes(void* b, int n);
  // The magic of the next record: its time and frame identifier, or the end.
  void readMagic();

  std::FILE* file = nullptr;
  std::string name;
  bool connected = false;
  bool disconnected = false;
  bool playing = false;
  float nextTime = 0;
  int nextFrameID = 0;
};
