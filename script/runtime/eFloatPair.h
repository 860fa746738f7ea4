// eFloatPair: the box of two floats (in push order) that script statuses and
// sends hand to native receivers.
#pragma once
#include "foundation/eMsg.h"

class eFloatPair : public eRefCounter {
 public:
  E_CLASS(eFloatPair)
  eFloatPair() = default;
  eFloatPair(float a, float b) : a(a), b(b) {}
  eFloatPair(eFloatPair& source, eCloner& cloner) : eRefCounter(source, cloner), a(source.a), b(source.b) {}
  eObject* clone(eCloner& cloner) override { return new eFloatPair(*this, cloner); }
  float a = 0, b = 0;
};

extern u32 eFloatPair_ClassID;
