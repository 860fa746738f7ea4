#include "fx/fxLinks.h"

#include "app/eMPGame.h"
#include "engine/render/eWSGroup.h"
#include "fx/eMeshInstanceMgr.h"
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
}
