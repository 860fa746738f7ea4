#include "app/net/eNetDemo.h"

#include <cstring>
#include <filesystem>
#include <iostream>

#include "engine/scene/eScene.h"
#include "foundation/bigEndian.h"
#include "foundation/console.h"
#include "foundation/eFS.h"
#include "foundation/errors.h"
#include "sdk/host/host.h"

namespace {

u32 bitsOf(float f) {
  u32 v;
  std::memcpy(&v, &f, 4);
  return v;
}

}  // namespace

std::string demoFilePath() {
  return host::settings().discDir + "/" + static_cast<const char*>(eFS::getLocalCommonPath()) + "demos/demo01.edemo";
}

// ---- Recorder ----

eNetDemoRecorder::~eNetDemoRecorder() {
  if (file) std::fclose(file);
}

int eNetDemoRecorder::startClient(const char* host, bool flag) {
  const int ok = drv->startClient(host, flag);
  if (!ok) return ok;
  const std::string path = demoFilePath();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (file) std::fclose(file);
  file = std::fopen(path.c_str(), "wb+");
  if (!file) errorf("unable to create file '%s'.", path.c_str());
  std::cout << "eNetDemoRecorder: file " << path << " created." << eendl;
  return ok;
}

int eNetDemoRecorder::recv(int& netID, int& frameID, void* buffer, int capacity) {
  const int n = drv->recv(netID, frameID, buffer, capacity);
  if (file && n > 0) {
    u8 head[16];
    std::memcpy(head, "dfrm", 4);
    putBE32(head + 4, bitsOf(sceneOuterTime(eScene::current())));
    putBE32(head + 8, static_cast<u32>(frameID));
    putBE32(head + 12, static_cast<u32>(n));
    writeBytes(head, 16);
    writeBytes(buffer, n);
  }
  return n;
}

void eNetDemoRecorder::disconnect() {
  drv->disconnect();
  if (file) {
    writeBytes("end!", 4);
    std::fclose(file);
    file = nullptr;
  }
}

void eNetDemoRecorder::writeBytes(const void* b, int n) {
  if (std::fwrite(b, 1, n, file) != static_cast<size_t>(n) || std::fflush(file) != 0)
    errorf("eNetDemoRecorder.writeBytes(): unable to write %i bytes.", n);
}

// ---- Player ----

int eNetDemoPlayer::startClient(const char*, bool) {
  connected = disconnected = false;
  name = demoFilePath();
  if (file) std::fclose(file);
  file = std::fopen(name.c_str(), "rb");
  if (!file) errorf("unable to open file '%s'.", name.c_str());
  std::cout << "eNetDemoPlayer: file " << name << " opened." << eendl;
  readMagic();
  return 1;
}

void eNetDemoPlayer::readMagic() {
  char magic[5] = {};
  readBytes(magic, 4);
  if (std::memcmp(magic, "dfrm", 4) == 0) {
    u8 b[8];
    readBytes(b, 8);
    const u32 t = getBE32(b);
    std::memcpy(&nextTime, &t, 4);
    nextFrameID = static_cast<s32>(getBE32(b + 4));
    playing = true;
  } else if (std::memcmp(magic, "end!", 4) == 0) {
    playing = false;
  } else {
    errorf("Wrong frame magic '%s'.", magic);
  }
}

void eNetDemoPlayer::notifyConnect(eNetConnectNotify* n) {
  if (!connected) {
    connected = true;
    n->connection(kPeer, "[demo]");
  } else if (!playing && !disconnected) {
    disconnected = true;
    n->disconnection(kPeer);
  }
}

int eNetDemoPlayer::recv(int& netID, int& frameID, void* buffer, int capacity) {
  if (!playing || !file) return 0;
  if (nextFrameID != -1 && nextTime > sceneOuterTime(eScene::current())) return 0;
  frameID = nextFrameID;
  u8 b[4];
  readBytes(b, 4);
  const u32 n = getBE32(b);
  // A record longer than the caller offers cannot be delivered whole.
  if (n > static_cast<u32>(capacity))
    errorf("'%s': demo record of %u bytes is longer than the %i bytes offered.", name.c_str(), n, capacity);
  readBytes(buffer, static_cast<int>(n));
  readMagic();
  netID = kPeer;
  return static_cast<int>(n);
}

void eNetDemoPlayer::disconnect() {
  if (file) std::fclose(file);
  file = nullptr;
}

void eNetDemoPlayer::readBytes(void* b, int n) {
  if (n > 0 && std::fread(b, 1, n, file) != static_cast<size_t>(n))
    errorf("eNetDemoPlayer.readBytes(): unable to read %i bytes.", n);
}
