// The collision gadgets' links into the engine's queries.
#include "script/runtime/gadgets/scriptGadgetLinks.h"

#include "engine/scene/collision/eIsectAction.h"
#include "script/runtime/gadgets/eCollision.h"

// The engine's queries read the shapes through this link.
void installScriptGadgetLinks() {
  setCollisionGadgetLink({
      [](eCollisionSphere* c, float& r, ePoint3& centre) {
        r = c->getRadius();
        centre = c->getWorldPos();
        return true;
      },
      [](eCollisionCylinder* c, float& r, float& h, ePoint3& centre) {
        r = c->getRadius();
        h = c->getHeight();
        centre = c->getWorldPos();
        return true;
      },
      [](eCollisionMesh* c) { return c->mesh; },
  });
}

