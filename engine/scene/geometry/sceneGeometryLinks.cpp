// The geometry folder's links into the node core.
#include "engine/scene/geometry/sceneGeometryLinks.h"

#include "engine/scene/ePivot.h"
#include "engine/scene/geometry/ePhyTriMesh.h"

// Pivots and scenes break the skinned meshes' bone cycles before they go.
void installSceneGeometryLinks() { setPivotLink({.unrefPhysiqueBones = ePhyTriMesh::unrefPhysiqueBones}); }
