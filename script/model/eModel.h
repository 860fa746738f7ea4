// eModel: one character model, built once from an actor archive
// ("actors\" + name + ".ar" under the build path) and shared by every actor
// of its model set. It keeps a flat table of the transforms that matter (a
// parent always before its children, index 0 the archive's root actor), the
// meshes sorted opaque first and transparent second, the root's animation
// tracks, one sound emitter detached from any scene, a default light set,
// per-mesh and per-transform visibility bits and 20 virtual transform slots.
// What an individual actor needs to draw it lives in its eModelCache.
//
// Visibility bits (one 16-bit word per mesh and transform):
//   0x0001 default; 0x0002 << i the script's model node reference i (i < 12);
//   0x2000 low, 0x4000 high level of detail; 0x8000 the shadow mesh.
// A bit is added by the add rule: a word that is exactly 1 becomes the bit
// alone, any other word ORs it in.
//
// Transform indices are 8 bits wide, 0xFF meaning "none": a model that would
// keep more than 255 transforms is refused.
//
//   eRef<eModel> m = new eModel;
//   m->load("hero", script);            // reads build path + "actors\hero.ar"
//   int head = m->findXformChecked("Bip01 Head");
#pragma once
#include <iosfwd>

#include "engine/anim/eCtrl.h"
#include "engine/anim/eTrack.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/eGeoSet.h"
#include "engine/scene/geometry/ePhyTriMesh.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "sound/eSndEmiter.h"

class Script;
class eModelCache;

struct eModelXform {
  eRef<eCtrl<eSRP>> ctrl;
  eRef<eCtrl<float>> alphaCtrl;
  u16 visBits = 1;
  u8 parent = 0;
  u8 xformOpSlot = 0xFF;
  bool billboard = false;
  bool independentTime = false;
};

class eSkinModelMod;

struct eModelMesh {
  eRef<eGeoSet> geoSet;
  eRef<eMaterial> material;
  eRef<eCtrl<float>> alphaCtrl;
  eRef<eSkinModelMod> skinMod;
  u16 visBits = 1;
  u8 xform = 0;
};

// A skin modifier whose bones are model transforms: bone k's matrix is the
// drawing cache's matrix of bones[k].xform times the offset.
class eSkinModelMod : public ePhyTriMesh {
 public:
  E_CLASS(eSkinModelMod)
  struct Bone {
    s32 xform;
    eMatrix4 offset;
  };
  eSkinModelMod() = default;
  void evalState(eGeoSet* gs) override;
  eArray<Bone> bones;
};

class eModel : public eRefCounter {
 public:
  E_CLASS(eModel)

  static constexpr int kMaxXforms = 512;       // transforms an archive may hold
  static constexpr int kMaxKeptXforms = 255;   // 8-bit indices, 0xFF free
  static constexpr int kMaxModelNodeRefs = 12;
  static constexpr int kVirtualXforms = 20;

  eModel();

  // Builds the model from build path + "actors\" + name + ".ar".
  void load(const eString& name, Script* script);
  // The same from an already loaded root actor (the archive's "xref-pivot"
  // or first actor); the root is left as the load leaves it.
  void build(const eString& name, Script* script, eTransform* root);

  // Index of the kept transform of that name; fatal (after a dump) when absent.
  int findXformChecked(const eString& name);
  int findXform(const eString& name) const;
  // Index of the first track of that name, -1 when none.
  int getAnimByName(const eString& name) const;
  // The node's visibility controller; else a constant one when its alpha is
  // not 1; else the same two tests on a parent that is exactly an eGroup.
  static eCtrl<float>* convertAlphaCtrl(eNode* node);
  void markAndPropagateVisBitUp(int xform, u16 bits);

  void dump(std::ostream& os);
  void dumpXforms(std::ostream& os);
  void dumpMeshes(std::ostream& os);

  eString name;
  eArray<eModelXform> xforms;
  eArray<eString> xformNames;
  eArray<eModelMesh> meshes;
  s16 numOpaqueMeshes = 0;
  s16 numTransparentMeshes = 0;
  eArray<eString> meshNames;
  ePoint4 lightAmbient{0.1f, 0.1f, 0.1f, 0};
  ePoint4 lightColor[3];
  ePoint4 lightVector[3];
  eRef<eSndEmiter> sndEmiter;
  eArray<eRef<eTrack>> tracks;
  s32 shadowMesh = -1;
  eRef<eRefCounter> shadowVolumeData;  // the shadow mesh's edge table, built by the first shadow caster
  u8 virtualXforms[kVirtualXforms];

 private:
  void linkRefs(Script* script, eNode* root, eArray<eTransform*>& kept, eArray<eTriMesh*>& sorted);
  void linkRef(const char* pattern, u16 bit, eNode* root, bool optional, eArray<eTransform*>& kept,
               eArray<eTriMesh*>& sorted);
  void recursiveDumpXforms(std::ostream& os, int xform, int depth);
};

extern u32 eModel_ClassID;
extern u32 eSkinModelMod_ClassID;

// Every node of the subtree that is an instance of type, a node before its
// children.
void collect(eNode* root, eArray<eNode*>& out, const eTypeInfo* type);
// The add rule of visibility bits.
inline u16 addVisBit(u16 word, u16 bit) { return word == 1 ? bit : u16(word | bit); }

// The cache whose matrices the models' skin modifiers read while drawing.
extern eModelCache* eSkinModelMod_ActiveModelCache;
