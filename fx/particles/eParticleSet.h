// eParticleSet: the live particles of one layer of an effect. A child of an
// eParticleEmiter, which creates each particle's place, time and direction;
// the set draws lifetime and scale factors from the shared generator, ages
// its particles, removes the dead and, once per drawing of the scene, runs
// its four controllers into the arrays of eParticleGeometry.
//
// Invariants: particles[0 .. activeCount) are the live ones, in no
// particular order (a dead particle's slot takes the last live one); the
// particle array and the geometry arrays have maxCount entries, and maxCount
// never exceeds the kNormTimeEntries entries of normTimeTable.
//
// Emission: the set holds trunc(rate × time − deadCount) particles, at most
// maxCount; without loop it stops once maxCount particles were emitted;
// finishEmit lets the live ones play out, startEmit resumes from the current
// time without a burst.
//
//   set->addParticles(emitter->getGlobalCtrl()->params);  // the emitter's update
//   set->innerDraw(dc);                                    // prepares once per frame
#pragma once
#include <vector>

#include "foundation/eRef.h"
#include "fx/particles/eParticleCtrl.h"
#include "fx/particles/eParticleGeometry.h"

class eDrawContext;
class eParticleEmiter;

class eParticleSet : public eParticleGeometry {
 public:
  E_CLASS(eParticleSet)
  static int _InstanceCount;  // live sets, for the instance count report

  // Node flag: the set may be alpha-culled when the camera comes closer.
  static constexpr u32 kAlphaCulledWhenCloser = 0x40000;

  eParticleSet();
  // Shares the controllers; copies the settings; starts with no particles.
  eParticleSet(eParticleSet& source, eCloner& cloner);
  ~eParticleSet() override;

  eObject* clone(eCloner& cloner) override { return new eParticleSet(*this, cloner); }
  // The geometry, the stored particles, the controllers and the settings.
  // Reading lowers maxCount to trunc(rate × lifetime) and to the table's
  // 2048 entries (with a warning), sizes the arrays and compiles the
  // controllers with the lifetime as sample count.
  void serialize(eArchive& ar) override;
  // Prepares once per drawing of the scene, then draws.
  void innerDraw(eDrawContext* dc) override;
  // No particles, emission from the start; a looping set under an emitter
  // pre-warms when anim is given.
  void restart(eAnimate* anim) override;
  void setMaterial(eMaterial* m) override;
  void compileDList() override;
  // Held to 0 .. kNormTimeEntries; the particle array follows.
  void setTotalCount(int n) override;
  int computeSize() override;

  void addParticles(const eGlobalParams& p);
  // The ageing pass: ages, removes the dead, fills normTimeTable.
  void liveParticle(const eGlobalParams& p);
  void prepare(const eGlobalParams& p, eDrawContext* dc);
  void startEmit(const eGlobalParams& p);
  void finishEmit() { finished = true; }
  int getActiveCount() const { return activeCount; }
  // The emitter above, or null.
  eParticleEmiter* emitter() const;

  std::vector<eParticle> particles;
  eRef<ePosCtrl> posCtrl;
  eRef<eRotCtrl> rotCtrl;
  eRef<eColorCtrl> colorCtrl;
  eRef<eOscilationCtrl> oscCtrl;
  float rate = 0.0f;
  s32 maxCount = 0;
  s32 deadCount = 0;
  s32 emittedCount = 0;
  float lifetime = 0.0f;
  float sizeVariation = 0.0f, lifetimeVariation = 0.0f, speedVariation = 0.0f, spinVariation = 0.0f;
  float reservedFloats[4] = {};
  bool loop = false;
  bool randomSpin = false;
  bool reservedFlags[2] = {};
  bool colorFlag = false;
  bool reservedFlag = false;
  bool oscillate = false;
  s32 reservedInt = 0;
  float leadingReserved[2] = {};
  float reservedHalf = 0.5f;
  bool rotationsReset = false;
  bool finished = false;

 private:
  // maxCount above the table's entries: held there, with one warning.
  s32 clampedCount(s32 n) const;
};

extern u32 eParticleSet_ClassID;
