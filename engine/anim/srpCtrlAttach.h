// Finding or installing a wrapping SRP controller on a transform node: what
// attachMultiRotController and attachMultiPosController share.
#pragma once
#include "engine/anim/eCtrl.h"

// The SRP controller of class C on the node: the one installed, or the one
// wrap(the node's controller, null when it has none) makes, which then takes
// that controller's place (the node holds it counted).
template <class C, class Node, class Wrap>
C* findOrWrapSRPCtrl(Node* node, Wrap wrap) {
  eCtrl<eSRP>* own = node->getSRPCtrl();
  if (own && own->instanceOf(&C::_TypeInfo)) return static_cast<C*>(own);
  C* c = wrap(own);
  node->setSRPCtrl(c);
  return c;
}
