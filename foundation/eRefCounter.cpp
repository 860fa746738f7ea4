#include "foundation/eRefCounter.h"

#include "foundation/eCloner.h"
#include "foundation/errors.h"

E_REGISTER(eRefCounter, eObject, 0x200D);

constinit eArray<eRefCounter*> theObjects;

eRefCounter::eRefCounter(eRefCounter& source, eCloner& cloner) { cloner.addInstance(&source, this); }

// An object destroyed while listed leaves a hole, never a dangling slot.
eRefCounter::~eRefCounter() { unregisterObjectInTheObjects(this); }

void eRefCounter::lastRefGone() {
  if (!eBlockPool::park(this, eBlockPool::Parked::object)) delete this;
}

void registerObjectInTheObjects(eRefCounter* o) {
  if (o->getObjectIndex() != eRefCounter::kNotListed) return;
  // Index 0xFFFF means "not listed": 65,535 slots are all there are.
  if (theObjects.length() >= eRefCounter::kNotListed)
    errorf("registerObjectInTheObjects(): more than %i objects listed.", eRefCounter::kNotListed);
  o->setObjectIndex(static_cast<u16>(theObjects.length()));
  theObjects.add(o);
}

void unregisterObjectInTheObjects(eRefCounter* o) {
  const int i = o->getObjectIndex();
  if (i == eRefCounter::kNotListed) return;
  // The slot is checked, so an index left from an emptied list harms nothing.
  if (i < theObjects.length() && theObjects[i] == o) theObjects[i] = nullptr;
  o->setObjectIndex(eRefCounter::kNotListed);
}

void packTheObjects() {
  int n = theObjects.length();
  while (n > 0 && !theObjects[n - 1]) --n;
  if (n == 0)
    theObjects.empty();
  else
    theObjects.resize(n);
}

void warnIfTheObjectsNotEmpty() {
  packTheObjects();
  for (eRefCounter* o : theObjects)
    if (o) o->setObjectIndex(eRefCounter::kNotListed);
  theObjects.empty();
}
