// The particle controllers, the record of a live particle, the block of
// values an emitter hands its sets each update, and the package's two shared
// tables.
//
// eGlobalCtrl is the emitter's timeline: four curves over [0, period] that
// shape emission, alpha, size and speed of the whole effect. The four
// per-particle controllers belong to a particle set and turn each live
// particle's normalised age (normTimeTable, 16 bits) into its position and
// size (ePosCtrl), rotation (eRotCtrl), colour and alpha (eColorCtrl) and a
// sideways wobble (eOscilationCtrl). Their curves are compiled into tables
// with one sample per frame of the set's lifetime; a curve whose table is
// missing or shorter than its length (read from an archive, never compiled)
// samples as 0.
//
//   posCtrl->compile(lifetime);                 // once, after the set is read
//   posCtrl->calculatePos(positions, particles, params, count);  // per draw
#pragma once
#include "foundation/ePoint.h"
#include "foundation/eRefCounter.h"
#include "fx/particles/eLinearCtrl.h"

// An angle in degrees as radians, through whole 1/65536 turns truncated
// toward zero (the step every particle and field angle takes before its sine).
float truncatedRadians(float degrees);

// One live particle: 16 words.
struct eParticle {
  ePoint3 position;  // emission point, world space (emitter space when local)
  float birthTime;   // emitter time at emission, frames
  ePoint3 direction;
  float lifetime;  // frames
  float age;       // frames since birth, refreshed by the ageing pass
  float reserved0;
  float sizeScale, speedScale;
  s32 spinPhase;  // starting angle, 1/65536 turns
  float spinScale;
  float reserved1, reserved2;
};
static_assert(sizeof(eParticle) == 64);

// What an emitter computes each update for its sets and their controllers.
struct eGlobalParams {
  float time = 0.0f, step = 0.0f, period = 0.0f, emission = 0.0f, size = 0.0f, alpha = 0.0f, speed = 0.0f;
  bool loop = false;
};

// Entry i: the normalised age of live particle i of the set being prepared
// in its low 16 bits (65535 = end of life). One scratch table for all sets.
constexpr int kNormTimeEntries = 2048;
extern u32 normTimeTable[kNormTimeEntries];

struct ePrtLookUp {
  // Entry i = sin(i tenths of a degree) for i < 4500 (so entry i + 900 is
  // the cosine of entry i); filled by particleRegistration.
  static constexpr int kEntries = 9000, kFilled = 4500;
  static float sinfTbl[kEntries];
  static void fill();
};

class eGlobalCtrl : public eRefCounter {
 public:
  E_CLASS(eGlobalCtrl)

  eGlobalCtrl();
  // time, the four curves, period, loop, the parameter block, the four
  // scales; then setLifetime(period), masterBlend and emitterScale 1.
  void serialize(eArchive& ar) override;

  // period = L; the curves' x range becomes (0, L, 100) and the last key of
  // each curve with more than one key moves to x = L (its segments stay).
  void setLifetime(float L);
  void restart() {
    emitted = false;
    time = 0.0f;
  }
  bool isEmited() const { return emitted; }

  float time = 0.0f;
  eLinearCtrl emissionCurve, alphaCurve, sizeCurve, speedCurve;
  float period = 1000.0f;
  bool loop = true;
  eGlobalParams params;
  float emissionScale = 1.0f, sizeScale = 1.0f, masterBlend = 1.0f, speedScale = 1.0f;
  float emitterScale = 1.0f;
  bool emitted = false;
};

class ePosCtrl : public eRefCounter {
 public:
  E_CLASS(ePosCtrl)
  static constexpr int kVersionNoExtraCurve = 59;  // older records hold a third curve before the size

  ePosCtrl();
  void serialize(eArchive& ar) override;
  void compile(float lifetime);
  // x, y, z: position + direction × travelled distance, z raised by gravity; w: half size.
  void calculatePos(ePoint4* positions, const eParticle* particles, const eGlobalParams& g, int count) const;

  eLinearCtrl speedCurve, gravityCurve, sizeCurve;
};

class eRotCtrl : public eRefCounter {
 public:
  E_CLASS(eRotCtrl)

  eRotCtrl();
  void serialize(eArchive& ar) override;
  void compile(float lifetime);
  // z, w: sine and cosine of the particle's angle.
  void calculateRot(ePoint4* rotations, const eParticle* particles, const eGlobalParams& g, int count) const;
  static void resetRotation(ePoint4* rotations, int count);

  eLinearCtrl spinCurve;
};

class eColorCtrl : public eRefCounter {
 public:
  E_CLASS(eColorCtrl)

  eColorCtrl() = default;
  void serialize(eArchive& ar) override;
  void compile(float lifetime);
  // r, g, b from the colour curve, a from the alpha curve × the effect's
  // alpha, both run `cycles` times over a particle's life.
  void calculateColor(ePoint4* colors, const eParticle* particles, const eGlobalParams& g, int count) const;
  void additiveBlend(bool on) { additive = on; }

  eLinearCtrl alphaCurve;
  e3fCtrl colorCurve;
  s32 cycles = 1;
  u32 reserved[4] = {};
  bool additive = false;
  bool secondFlag = false;
};

class eOscilationCtrl : public eRefCounter {
 public:
  E_CLASS(eOscilationCtrl)

  eOscilationCtrl();
  void serialize(eArchive& ar) override;
  void compile(float lifetime);
  // Adds the wobble to x and y, in world axes.
  void calculatePos(ePoint4* positions, const eParticle* particles, const eGlobalParams& g, int count) const;

  eLinearCtrl amplitudeX, amplitudeY, frequencyX, frequencyY;
};

extern u32 eGlobalCtrl_ClassID, ePosCtrl_ClassID, eColorCtrl_ClassID, eRotCtrl_ClassID, eOscilationCtrl_ClassID;
