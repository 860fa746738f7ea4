// eModelCache: one actor's instance of a model set: the model it shows now,
// the world matrices (view space, from the matrix stack's top) and
// accumulated opacities of that model's transforms, the script visibility
// bits and the level-of-detail bit, four transform-operation slots and the
// actor's use of the model's sound emitter. Matrices are rebuilt at most once
// per rebuild stamp (frame x 8 + static-switch child), on the first draw that
// needs them, and only for transforms whose bits meet visBits | lodBits.
//
// eModelProxy is the node under a model actor that draws the cache in both
// passes; eModelLink is a transform that follows one named transform of the
// current model through a virtual slot (the same slot in every model of the
// set); eModelLinkCtor is the gadget that makes a link when its actor begins.
//
//   eModelSet::factory: cache->link(model, actor, set->maxXforms);
//                       actor->setModelCache(cache);
//                       actor->attachChild(new eModelProxy(cache), -1);
//   cache->attachXformOp(&lookAt, "Bip01 Head", actor);  // bends the head bone
//   cache->removeXformOp(&lookAt, "Bip01 Head", actor);  // before lookAt goes
#pragma once
#include <vector>

#include "engine/scene/eNode.h"
#include "engine/scene/eTransform.h"
#include "script/model/eModel.h"
#include "foundation/natives/Gadget.h"

class Actor;
class eModelSet;
struct eMultiSoundCtrlHistory;

// Changes a transform's world matrix after the cache computed it; ends by
// passing the matrix to the next operation of its slot.
class eXformOp {
 public:
  virtual ~eXformOp() = default;
  virtual void apply(eMatrix4& world) = 0;
  eXformOp* next = nullptr;

 protected:
  void applyNext(eMatrix4& world) {
    if (next) next->apply(world);
  }
};

class eModelCache : public eRefCounter {
 public:
  E_CLASS(eModelCache)
  static constexpr int kXformOpSlots = 4;
  static constexpr u16 kHighLod = 0x4000, kLowLod = 0x2000;

  eModelCache() = default;
  eModelCache(eModelCache& source, eCloner& cloner);
  eObject* clone(eCloner& cloner) override { return new eModelCache(*this, cloner); }
  // This cache's copy in cloner's pass, now the cache of copy (this cache's
  // actor's finished copy).
  eModelCache* adoptedBy(eCloner& cloner, Actor* copy);

  void link(eModel* model, Actor* actor, int numXforms);
  u16 getLodedVisBits() const { return visBits | lodBits; }
  // The current stamp: the draw context's frame x 8 + the static-switch child.
  static int rebuildStamp(eDrawContext* dc);
  void innerDraw(eDrawContext* dc);
  void rebuild(eDrawContext* dc);
  void rebuildUsingTopAndSRP(eDrawContext* dc);
  void drawMesh(eModelMesh* mesh, eDrawContext* dc, Actor* actor);
  // models[i modulo count] of the actor's set, i taken as unsigned.
  void setModel(int i);
  void setHighQualityLodBit(bool high);
  void attachXformOp(eXformOp* op, const eString& xform, Actor* actor);
  // Unhooks op from whichever slot holds it (the transform keeps its slot);
  // nothing when op is not hooked.
  void removeXformOp(eXformOp* op, const eString& xform, Actor* actor);
  int findFreeXformOpSlotCheck(const eString& xform);
  u8 attachVirtualXform(const eString& xform, Actor* actor);
  void checkSoundEmiters(Gadget* g);
  void updateSoundEmiter(float dt);
  void setMultiSoundCtrlHistory(eMultiSoundCtrlHistory* h) { sndHistory = h; }
  // A skin bone's matrix relative to the actor (the drawn placement).
  eMatrix4 boneMatrix(int xform) const { return rootInverse * matrices[xform]; }
  eModelSet* getSet() const;

  Actor* actor = nullptr;
  eModel* model = nullptr;
  std::vector<eMatrix4> matrices;
  std::vector<float> alphas;
  s32 stamp = -1;
  u16 visBits = 1;
  u16 lodBits = kHighLod;
  u16 numXforms = 0;
  eXformOp* xformOps[kXformOpSlots] = {};
  eMultiSoundCtrlHistory* sndHistory = nullptr;
  float sndEmiterAttenuation = 1.0f;

 private:
  eMatrix4 rootInverse{eCtorIDENTITY};
};

class eModelProxy : public eNode {
 public:
  E_CLASS(eModelProxy)
  E_HANDLER()
  explicit eModelProxy(eModelCache* cache = nullptr);
  eModelProxy(eModelProxy& source, eCloner& cloner);
  eObject* clone(eCloner& cloner) override { return new eModelProxy(*this, cloner); }
  // Nothing while debug key 'i' is on or without a cache.
  void innerDraw(eDrawContext* dc) override;
  void restart(eAnimate* anim) override;
  void setSndEmiterAttenuation(float a) {
    if (cache) cache->sndEmiterAttenuation = a;
  }
  // The set's model of that name; a name the set lacks only warns.
  void setModel(const eString& modelName);
  eRef<eModelCache> cache;
};

class eModelLink : public eTransform {
 public:
  E_CLASS(eModelLink)
  eModelLink() = default;
  void update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) override;
  void innerDraw(eDrawContext* dc) override;
  void restart(eAnimate* anim) override;

  eModelCache* cache = nullptr;  // not counted
  s32 slot = 0xFF;
  s32 lastFrame = -1;
  bool lazyUpdate = false;
};

class eModelLinkCtor : public Gadget {
 public:
  E_CLASS(eModelLinkCtor)
  E_HANDLER()
  eModelLinkCtor() : target("modelLinkTarget") {}
  void begin(Actor* actor, State* state) override;
  eString source;
  eString target;
  bool lazyUpdate = false;
};

class eXformMsg : public eMsg {
 public:
  E_CLASS(eXformMsg)
  u32 words[2] = {};
};

extern u32 eModelCache_ClassID;
extern u32 eModelProxy_ClassID;
extern u32 eModelLink_ClassID;
extern u32 eModelLinkCtor_ClassID;
extern u32 eXformMsg_ClassID;
