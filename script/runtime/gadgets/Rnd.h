// Rnd: random numbers for scripts, from the shared generator (eRnd). The
// global gadget theRnd ("rnd") serves every script; an Rnd answers its clone
// with itself.
//
//   rnd.chooseNumber(4)          a new number 0..3, never the last one
//   rnd.isChoosenNumber(2.7)     the number is 2
//   rnd.random(10)               true with a chance of one in ten
#pragma once
#include "foundation/natives/Gadget.h"

class Rnd : public Gadget {
 public:
  E_CLASS(Rnd)
  E_HANDLER()
  // "chooseNumber" draws at least this many times, and gives up (keeping
  // the number) when even the last of kMaxDraws finds no other one.
  static constexpr int kMinDraws = 20;
  static constexpr int kMaxDraws = 1000;

  Rnd();
  eObject* clone(eCloner&) override { return this; }
  bool getStatus(const eString& status, eObject* param) override;
  // The first draw of truncate(range x u), from the 20th on, that differs
  // from the chosen number becomes the chosen number.
  void chooseNumber(float range);

  int _choosenNumber = 0;
};

extern u32 Rnd_ClassID;
extern Rnd theRnd;
