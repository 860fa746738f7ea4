#include "fx/fxLinks.h"

#include "app/eMPGame.h"
#include "engine/engineRegistration.h"
#include "engine/render/eWSGroup.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/geometry/combineTextures.h"
#include "fx/ambient/eRain.h"
#include "fx/eFSGlowFX.h"
#include "fx/eFSMeshFX.h"
#include "fx/eMeshInstanceMgr.h"
#include "fx/look/eAlternativeProjection.h"
#include "fx/look/eViewSwitch.h"
#include "script/model/eModelCache.h"
#include "script/qyl_pkg.h"
#include "script/runtime/StaticPool.h"
#include "sound/eSndEmiter.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundCtrl.h"

void installFxLinks() {
  setMeshInstanceLink({
      [](eDrawContext* dc) { theMeshInstanceMgr.preFrame(dc); },
      [](eDrawContext* dc) { theMeshInstanceMgr.postFrame(dc); },
  });
  // The rain owns interactive boxes; the sky keeps its own materials.
  setALBoxLink({.rainType = &eRain::_TypeInfo});
  setCombineTexturesLink({.depthlessType = &eDepthless::_TypeInfo});
  // The engine package's global gadgets, and those of its classes that live
  // above the engine.
  setEnginePackageLink({
      .registerGlobalGadgets =
          [] {
            theStaticPool.registerGadget(&theMPGame);
            theStaticPool.registerGadget(&theMeshInstanceMgr);
          },
      .scriptRegistration = qylRegistration,
      .soundCtrlType = &eSoundCtrl::_TypeInfo,
      .sndEmiterType = &eSndEmiter::_TypeInfo,
      .sndEmiterBoxType = &eSndEmiterBox::_TypeInfo,
      .sndEmiterAmbType = &eSndEmiterAmb::_TypeInfo,
      .sndEmiterOmniType = &eSndEmiterOmni::_TypeInfo,
      .sndEmiterDirType = &eSndEmiterDir::_TypeInfo,
      .modelLinkCtorType = &eModelLinkCtor::_TypeInfo,
      .fsMeshFXType = &eFSMeshFX::_TypeInfo,
      .fsGlowFXType = &eFSGlowFX::_TypeInfo,
      .installViewSwitchType = &eInstallViewSwitch::_TypeInfo,
  });
}
