// Visibility switching: at level load, the layers ("VS-" groups) and the
// trigger zones that switch them ("SW:" switches, "ZS:" start zones, "MF:"
// forwarders) become ordinary zone actions that enable and disable the layers
// (show and hide them in multiplayer levels). The build also wraps layer roots
// that are actors or object proxies in dummy groups, registers the layers
// with the scene's visibility manager, and rejects a level whose zones switch
// a layer that holds their own trigger, or whose triggers aim at themselves.
#pragma once
#include <vector>

#include "engine/scene/eTraverseAction.h"
#include "foundation/eArray.h"
#include "foundation/eRefCounter.h"
#include "foundation/eString.h"

class eActionTable;
class eBoxZone;
class eNode;
class eVisMgr;
class eZone;

class eZub2VS : public eTraverseAction {
 public:
  // One trigger zone in the dependency check.
  struct Activator {
    eZone* zone = nullptr;
    eArray<eRef<eNode>> parents;  // the layers that hold the zone or are it
    bool mark = false;
  };

  int action(eNode* node) override;
  virtual void begin(const eString& levelName);
  // The layer summary and registration over the collected zones, without
  // turning the zones into actions, then the loop check over the current
  // scene (the build itself does not call it).
  virtual void end();
  virtual void processSwitch(eBoxZone* sw);
  virtual void processStartZone(eBoxZone* zs);
  virtual void processForwarder(eBoxZone* mf);
  virtual void addActions(eBoxZone* first, eBoxZone* second, eNode* layer, bool negated);
  virtual void processNames(eBoxZone* first, eBoxZone* second, eBoxZone* named);

  int findVZoneIndex(eString layerName, eString zoneName);
  eNode* makeDummyGroupForActor(eNode* layer);
  void checkCircularDeps();
  bool flood(Activator& a, eString& path, std::vector<Activator>& all);
  bool floodMyActionTable(Activator& a, eString& path, std::vector<Activator>& all, eActionTable& table);
  void addActivators(std::vector<Activator>& all, eArray<eRef<eBoxZone>>& zones);
  void clearMarks(std::vector<Activator>& all);

  // Steps of createVS: the summary and the layers' registration (false: the
  // level gets no visibility switching).
  bool registerLayers();

  eArray<eRef<eNode>> vzones;
  eArray<eRef<eBoxZone>> startZones;
  eArray<eRef<eBoxZone>> switches;
  eArray<eRef<eBoxZone>> forwarders;
  eVisMgr* visMgr = nullptr;
  bool isMP = false;
};

// Counts (and prints) the triggers whose actions aim at the trigger itself or
// at one of its ancestors.
class CheckForLoop : public eTraverseAction {
 public:
  int action(eNode* node) override;
  int loops = 0;
};

// Fatal when CheckForLoop finds any loop under root.
void checkForLoops(eNode* root);

// True when parent is child or one of its ancestors.
bool isSomeParentOfChild(eNode* parent, eNode* child);

// The whole build over a loaded level; every failure is fatal.
void createVS(eNode* root, const eString& levelName);
