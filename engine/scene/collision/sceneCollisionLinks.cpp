// The collision folder's links into the node core.
#include "engine/scene/collision/sceneCollisionLinks.h"

#include "engine/scene/collision/eZone.h"
#include "engine/scene/eTraverseAction.h"

// The walks of the node core pass the zones by.
void installSceneCollisionLinks() { setTraverseLink({.zoneType = &eZone::_TypeInfo}); }

