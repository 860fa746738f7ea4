#include "fx/fxLinks.h"

#include "app/eMPGame.h"
#include "engine/render/eWSGroup.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/geometry/combineTextures.h"
#include "fx/ambient/eRain.h"
#include "fx/eMeshInstanceMgr.h"
#include "fx/look/eAlternativeProjection.h"
#include "fx/shadows/eShadowManager.h"

void installFxLinks() {
  setMeshInstanceLink({
      &theMeshInstanceMgr,
      [](eDrawContext* dc) { theMeshInstanceMgr.preFrame(dc); },
      [](eDrawContext* dc) { theMeshInstanceMgr.postFrame(dc); },
      [] { theMeshInstanceMgr.compileMgr(); },
      [] { theMeshInstanceMgr.purge(); },
  });
  setWSGroupLink({.shadowManagerType = &eShadowManager::_TypeInfo});
  // The rain owns interactive boxes; the sky keeps its own materials.
  setALBoxLink({.rainType = &eRain::_TypeInfo});
  setCombineTexturesLink({.depthlessType = &eDepthless::_TypeInfo});
}
