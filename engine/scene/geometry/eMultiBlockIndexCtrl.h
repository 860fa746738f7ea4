// Block index controllers: what a morph modifier blends. A morphing mesh
// keeps blocks of vertex data (morph targets); the animation decides which two
// it blends and by how much.
//
// eBlockIndexCtrl maps a track time to two block indices and a blend factor.
// Its entries are in ascending time order; each shows its block alone from
// its start to its end, the gap up to the next entry's start cross-fades
// linearly into the next block, and the last block holds from its start on:
//
//   entries {3 over [0, 10]}, {5 over [20, 30]}:
//     t < 0: 0, 0, 0   t = 5: 3, 3, 0   t = 15: 3, 5, 0.5   t >= 20: 5, 5, 0
//
// eMultiBlockIndexCtrl holds one eBlockIndexCtrl per track of its owner
// pivot's player (null for a track that plays no morph) and answers for the
// track and time of the player's newest blend state; without an owner it
// follows the current scene's player. The owner is a plain pointer: the
// model cache points it at each actor sharing the model before that actor's
// mesh is deformed. The class has no uid: the morph modifier stores it inline.
//
// Neither class can be copied by a cloner.
#pragma once
#include "foundation/eArray.h"
#include "foundation/eBox.h"
#include "foundation/eRef.h"
#include "foundation/eRefCounter.h"

class ePivot;

struct eBlockEntry {
  s32 block = 0;          // shown alone over the interval
  u32 spare1 = 0;         // stored, read by nothing
  eInterval interval{0.0f, 1.0f};
  u32 spare2 = 0;         // stored, read by nothing
};

class eBlockIndexCtrl : public eRefCounter {
 public:
  E_CLASS(eBlockIndexCtrl)

  // The entry count, then per entry block, spare1, interval, spare2.
  void serialize(eArchive& ar) override;

  // Blocks first and second and the blend from first to second at time;
  // false without entries, and for a time that compares with nothing (NaN).
  bool update(int& first, int& second, float& blend, float time) const;

  eArray<eBlockEntry> entries;
};

class eMultiBlockIndexCtrl : public eRefCounter {
 public:
  E_CLASS(eMultiBlockIndexCtrl)

  // The per-track controllers (a count, then one reference each), then the
  // owner as a plain reference.
  void serialize(eArchive& ar) override;

  // The blocks for the player's newest state; false without a player, for a
  // track outside the table or without a controller. Virtual so that tests
  // of the morph modifier can stand in their own answers.
  virtual bool update(int& first, int& second, float& blend);

  ePivot* getOwner() const { return owner; }
  void setOwner(ePivot* p) { owner = p; }

  ePivot* owner = nullptr;  // not counted
  eArray<eRef<eBlockIndexCtrl>> perTrack;
};

extern u32 eBlockIndexCtrl_ClassID;
extern u32 eMultiBlockIndexCtrl_ClassID;
