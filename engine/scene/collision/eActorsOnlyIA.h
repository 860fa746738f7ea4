// eActorsOnlyIA: a collision query that tests actors only. Every other node
// class is skipped (its process filter answers 1), so the concrete query
// decides everything in its processActor.
//
//   class eMagnetIA : public eActorsOnlyIA<eSphereIsectAction> {
//     int processActor(ePivot* a) override;   // 0: test the actor's shapes
//   };
#pragma once
#include "engine/scene/collision/eIsectAction.h"

template <class Query>
class eActorsOnlyIA : public Query {
 public:
  int processGeo(eGeometry*) override { return 1; }
  int processMesh(eTriMesh*) override { return 1; }
  int processGroup(eGroup*) override { return 1; }
  int processTransform(eTransform*) override { return 1; }
  int processPivot(ePivot*) override { return 1; }
  int processCylNode(eCylNode*) override { return 1; }
  int processSphNode(eSphNode*) override { return 1; }
};
