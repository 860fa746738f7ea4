#include "engine/scene/eALBox.h"

#include "engine/scene/eNode.h"

E_REGISTER(eALBox, eRefCounter, 0x1231325);

void eALBox::touch(eNode* node, bool on) {
  eNode* other = findParentWithALbox(node);
  if (!other || !owner_) return;
  eALBox* box = other->getALBox();
  if ((touching_.find(box) >= 0) == on) return;
  if (on)
    touching_.add(box);
  else
    touching_.removeSwap(box);
  const char* name = on ? "touch" : "untouch";
  node->sendr(owner_, name, node);
  owner_->sendr(node, name, owner_);
}
