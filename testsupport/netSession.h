// A server and a client network manager in one process, joined without a
// driver, for code that drives the managers' packet readers and writers
// straight (fuzz targets, benchmarks). The level is theActors: n actors of
// one script "Mover" with the state "Walk", the first two the players',
// each with a camera; the client holds slot 1 of the server and shares its
// level checksum.
//
//   NetSession s(450);
//   s.begin();
//   s.actors[2]->setPos({1, 2, 3});
//   s.server.postUpdate(1.0f / 30);              // the server records a frame
//   s.server._cl[1]._remoteFrameID = 0;
//   int n = s.server.buildPacketToClient(buf, s.server._cl[1], 1, s.server._frames[0].get(), netData, 1);
//   s.client.receiveServerPacket(1, buf, n, 1);
//   s.end();
#pragma once
#include <vector>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/render/eObserver.h"
#include "foundation/eCRC.h"
#include "script/runtime/Actor.h"
#include "script/runtime/State.h"

struct NetSession {
  eRef<Script> script = new Script;
  std::vector<eRef<Actor>> actors;
  eRef<eObserver> cameras[2] = {new eObserver, new eObserver};
  eNetMgr server, client;

  explicit NetSession(int n) {
    crcInit();
    script->registerState(script);
    script->name = "Mover";
    State* walk = new State;
    walk->name = "Walk";
    script->registerState(walk);
    script->addChild(walk);
    for (int i = 0; i < n; ++i) {
      eRef<Actor> a = new Actor;
      a->setScript(script);
      actors.push_back(a);
    }
  }
  ~NetSession() { end(); }
  NetSession(const NetSession&) = delete;
  NetSession& operator=(const NetSession&) = delete;

  // The level begun on both managers, fresh, and the client joined.
  void begin() {
    theActors.empty();
    for (auto& a : actors) theActors.add(a);
    theMPGame.detachAllPlayers();
    theMPGame.attachPlayer(actors[0], cameras[0]);
    theMPGame.attachPlayer(actors[1], cameras[1]);
    for (eNetMgr* m : {&server, &client}) {
      *m = eNetMgr();
      m->_enabled = true;
      m->postBegin();
    }
    server._isServer = true;
    server._cl[1]._netID = 2;
    server._hostInfo.players[0].model = 0;
    client._sv._netID = 1;
    client._clientIndex = 1;
    client._levelCRC = server._levelCRC;
  }
  // Everything global back as before begin().
  void end() {
    theActors.empty();
    theMPGame.detachAllPlayers();
    server = eNetMgr();
    client = eNetMgr();
  }
};
