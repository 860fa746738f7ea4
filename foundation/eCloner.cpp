#include "foundation/eCloner.h"

#include "foundation/errors.h"

eObject* eCloner::cloneObject(eObject* source) {
  if (!source) return nullptr;
  for (const Pair& p : pairs)
    if (p.source == source && p.copy) return p.copy;
  eObject* copy = source->clone(*this);
  if (!copy) errorf("no clone in %s.", source->getType()->getName());
  return copy;
}
