// eMultiTransform: a group whose children are drawn once per slot. A slot is
// a 4x4 matrix with a packed instance colour kept in its word 3 (the fourth
// float of the first column, which no transform uses): each instance is drawn
// with its matrix multiplied onto the modelview and its colour as the
// renderer's instance colour. The level build turns groups of identical
// placeholders into one such node, fills the slots and calls preProcess.
//
// Invariants: word 3 is read as 0.0 wherever a slot's matrix is used (draw,
// bounds) and is never changed by either; the sphere bound covers every
// instance; slot indices are checked (a bad one is fatal).
//
//   eRef<eMultiTransform> trees = new eMultiTransform;
//   trees->attachChild1(treeMesh);           // one instance's content
//   trees->setMatrixCount(2);
//   trees->setMatrix(1, placeAt(500, 0, 0)); // slot 0 stays the identity
//   trees->setColor(1, 0xFF8040FF);          // packed 0xRRGGBBAA
//   trees->preProcess();                     // bounds frozen, content prepared
//   scene->attachChild1(trees);
//
// Record: the group record, u32 slot count, 16 words per slot (the colour word
// as its four bytes in memory order), the instance sphere and a u32 bone count.
#pragma once
#include "engine/scene/eGroup.h"
#include "foundation/eMatrix.h"

namespace host {
struct OptionTable;
}
class eMaterial;

class eMultiTransform : public eGroup {
 public:
  E_CLASS(eMultiTransform)
  // The command-line options the class claims.
  static const host::OptionTable& optionTable();
  E_HANDLER()

  // Set by the option "-nomx": no multi-transform draws (bounds and the
  // children's collisions stay).
  static bool _NoMX;
  // Instances this much beyond the fade distance are not drawn.
  static constexpr float kFadeRange = 512.0f;

  eMultiTransform();
  eMultiTransform(eMultiTransform& source, eCloner& cloner);
  ~eMultiTransform() override;

  eObject* clone(eCloner& cloner) override { return new eMultiTransform(*this, cloner); }
  void serialize(eArchive& ar) override;
  void innerDraw(eDrawContext* dc) override;
  void recomputeSphBound() override;

  int getMatrixCount() const { return slots.length(); }
  // Exactly n slots: the first ones kept, new ones the identity (colour 0).
  void setMatrixCount(int n);
  // All 16 words of m, its word 3 included (the slot's colour follows it).
  void setMatrix(int i, const eMatrix4& m);
  const eMatrix4& getMatrix(int i) const;
  void setColor(int i, u32 colour);
  u32 getColor(int i) const;
  // Bone count, MX path off and colour arrays stripped in the subtree, then
  // the sphere bound computed once and made static.
  void preProcess();
  // The single materials of the subtree (findSingleMaterials).
  void compileMaterials();

  float getFadeDistance() const { return fadeDistance; }
  void setFadeDistance(float d) { fadeDistance = d; }
  const eSphere& getInstanceSphere() const { return instanceSphere; }
  int getBoneCount() const { return boneCount; }
  eMaterial* getSingleMaterial(int pass) const { return singleMaterials[pass]; }

 private:
  // The slot as a transform: word 3 read as 0.0.
  eMatrix4 placement(int i) const;
  void checkIndex(const char* call, int i) const;

  eArray<eMatrix4> slots;
  int boneCount = 20;
  eMaterial* singleMaterials[2] = {nullptr, nullptr};  // not counted: the subtree holds them
  eSphere instanceSphere{{0, 0, 0}, -1.0f};
  float fadeDistance = 0.0f;  // 0: instances are drawn at any depth
};

extern u32 eMultiTransform_ClassID;

// The length of a matrix's first column, its word 3 left out: the uniform
// scale of an instance.
float columnScale(const eMatrix4& m);

// Every mesh of the subtree stops using the renderer's multi-matrix batching.
void disableMXPath(eNode* root);
// Every mesh of the subtree loses its geo set's colour array.
void stripColorArrays(eNode* root);
// out[0] the one material of the subtree's opaque meshes, out[1] that of its
// blended and additive ones; null where the pass has none, several, or one
// with more than one texture map. Prints a summary line to the log stream.
void findSingleMaterials(eMaterial** out, eNode* root);

