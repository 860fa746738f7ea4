// The proxy converters of a level build. Levels place many copies of the same
// small objects as proxies, each resolved at load into its own copy of the
// object. Two lists on the disc name the objects to convert:
//
//   "objects/px_simple_occ.TXT"  all proxies of one object under one group
//                                (per visibility mask) become one
//                                eMultiTransform "MX-<object>.ar/<n>" whose
//                                slots hold each proxy's local transform and
//                                the colour of the ground under it
//   "objects/px_forest.TXT"      all proxies of one object under one group
//                                become one eForest "FT-<object>.ar/<n>" with
//                                one tree record per proxy
//
// A line names an object archive without ".ar"; a proxy matches when its
// target is exactly the line + ".ar" (case counts). A missing or empty list is
// fatal before anything changes. A group holding an unresolved proxy of the
// object is left as it is; a proxy with further references is converted after
// a warning.
//
// The forest here keeps no tree records (eForest's setCount does nothing):
// proxies of a forest list entry then stay as they are, and the pass says so
// once per entry. Trees are only ever written into a forest with a record for
// each of them.
//
//   convertProxiesToPX_OCC(scene);   // the level build then merges the
//   combineMultiTransforms(scene);   // multi-transforms (multiTransforms.h)
//   ...
//   convertProxiesToForest(scene);
#pragma once
#include "engine/scene/eTraverseAction.h"
#include "foundation/eArray.h"
#include "foundation/eRef.h"
#include "foundation/eString.h"
#include "game/collision/checkers.h"

class eALBox;
class eGroup;
class eProxy;
class eTriMesh;
struct ePoint3;

inline constexpr const char* kPxSimpleOccList = "objects/px_simple_occ.TXT";
inline constexpr const char* kPxForestList = "objects/px_forest.TXT";

// A vertical trace blind to collision-only meshes: it hits drawn geometry only.
class eVerticalTraceNoCollisionOnly : public eVerticalTrace {
 public:
  int isectABNodesOfMesh(eTriMesh* mesh) override;
};

// What both converters share: the list entry they convert, their counts and
// the search of a group's children for that entry's proxies.
class ConvertProxyAction : public eTraverseAction {
 public:
  explicit ConvertProxyAction(const eString& line);

  eString proxyName;    // the line + ".ar"
  int converted = 0;    // proxies converted so far
  int counter = 0;      // number in the next node's name
  bool newlinePrinted = false;  // the first warning started a line of its own

 protected:
  // The group's children that are proxies of proxyName, in order (with the
  // first one's visibility mask when sameMask); first = the first one's index.
  // False when one of them is not resolved: the group then stays as it is.
  bool collect(eGroup* group, bool sameMask, eArray<eRef<eProxy>>& out, int& first);
  // A console warning; the first one of the action begins a new line, after
  // the progress dots.
  void warn(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Releases the proxy's skinning bone references and takes it out of the scene.
  static void retire(eProxy* proxy);
};

// One list entry into multi-transforms.
class ConvertProxyToPX_OCC : public ConvertProxyAction {
 public:
  // probe: the broadphase box that gathers the colliders under each proxy.
  ConvertProxyToPX_OCC(const eString& line, eALBox* probe) : ConvertProxyAction(line), probe(probe) {}
  int action(eNode* node) override;

  // The packed colour (0x00BBGGRR) of the mesh at a point of one of its
  // triangles (an entry that may carry eGeoSet::kOddTri): vertex colours
  // times the second texture map blended over white by its alpha, made a
  // little lighter (0.05 to 0.1, by the program's random generator, held at
  // full lightness).
  static u32 evalColorAtTri(eTriMesh* mesh, int triangle, const ePoint3& point);
  // The colour of the drawn ground within 500 units below (else above) p;
  // white without any.
  u32 groundColour(const ePoint3& p);

  eALBox* probe;

 private:
  void convert(eGroup* group, eArray<eRef<eProxy>>& proxies, int first);
};

// One list entry into forests.
class ConvertProxyToForest : public ConvertProxyAction {
 public:
  using ConvertProxyAction::ConvertProxyAction;
  int action(eNode* node) override;

  bool roomWarned = false;  // the entry's proxies were kept for want of tree records
};

// The colour words of a forest proxy whose name holds a "#": the material
// info starts 13 characters past it, "a: (r, g, b), d: (r, g, b), usa: u",
// each colour part 0..255 and u 0 or 1. The words are 0xFF000000 | b << 16 |
// g << 8 | r. False without a "#"; a malformed info is fatal, naming the
// object and the proxy.
bool forestMtlInfo(const eString& object, const eString& proxy, u32& ambient, u32& diffuse);

void convertProxiesToPX_OCC(eGroup* root);
void convertProxiesToForest(eGroup* root);
