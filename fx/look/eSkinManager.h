// Skin managers: one character model, a different look per player.
//
// eSkinManagerBase (abstract) walks its actor's subtree at begin and keeps an
// entry for every triangle mesh whose material has a replaceable texture:
// slot 0 the mesh's own material, slot k (1 .. getNumSkins() - 1) a copy whose
// replaceable textures name the images of skin k (empty bitmaps, filled when
// textures are loaded). Meshes sharing a material share its copies.
// changeMaterials(i) puts skin i on every entry's mesh; an index outside
// 0 .. getNumSkins() - 1 (or past the four slots) puts skin 0 on them with a
// warning. The "traverse" message (texture loading, material walks) reaches
// every skin's material by showing each skin in turn.
//
// eSkinManager is the gadget scripts declare: a texture is replaceable when
// its image path holds the folder "\skin1\" (or, with textureName, when the
// path ends with it); skin k takes the folder "\skin<k+1>\" (or the name with
// k + 1 before the extension: hat.tga -> hat3.tga for k = 2). numSkins 1
// keeps the model as it is; more than 4 stops the level. A player's actor
// ("$hero", "$hero-N") starts with its player's skin.
//
//   actor "$hero-3" { gadget eSkinManager { numSkins = 4 } }   // wears skin 2
#pragma once
#include "engine/render/eMaterial.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eArray.h"
#include "foundation/natives/Gadget.h"

class eSkinManagerBase : public Gadget, public eTraverseAction {
 public:
  E_CLASS(eSkinManagerBase)
  E_HANDLER()

  static constexpr int kMaxSkins = 4;

  struct Entry {
    eTriMesh* mesh;  // held by the actor's tree
    eRef<eMaterial> materials[kMaxSkins];
  };

  ~eSkinManagerBase() override = default;

  void begin(Actor* actor, State* state) override;
  // Counts the meshes: an entry per triangle mesh with a replaceable material.
  int action(eNode* node) override;
  // Fatal when the actor has no replaceable texture at all.
  virtual void collectMaterials();
  virtual bool isTextureReplacable(eTexture* texture) = 0;
  virtual eString convertName(const eString& name, int k) = 0;
  virtual int getNumSkins() = 0;

  bool isMaterialReplacable(eMaterial* material);
  // A deep copy whose replaceable textures name skin k's images.
  eMaterial* cloneMaterial(eMaterial* material, int k);
  void changeMaterials(int i);
  // The action shown every skin's material of every entry, each entry's
  // own material back afterwards.
  void processTraverseMsg(eTraverseMsg* msg);

  eArray<Entry> entries;

 protected:
  eSkinManagerBase() = default;
};

class eSkinManager : public eSkinManagerBase {
 public:
  E_CLASS(eSkinManager)
  E_HANDLER()

  eSkinManager() = default;

  void begin(Actor* actor, State* state) override;
  void collectMaterials() override;
  bool isTextureReplacable(eTexture* texture) override;
  eString convertName(const eString& name, int k) override;
  int getNumSkins() override { return numSkins; }

  eString textureName;
  int numSkins = kMaxSkins;
};

extern u32 eSkinManagerBase_ClassID;
extern u32 eSkinManager_ClassID;
