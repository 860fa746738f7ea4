#include "fx/eMeshInstanceMgr.h"

#include "app/eMPGame.h"

E_REGISTER(eMeshInstanceMgr, Gadget, 0x7082214);

eMeshInstanceMgr theMeshInstanceMgr;

void installFxLinks() {
  setMeshInstanceLink({
      &theMeshInstanceMgr,
      [](eDrawContext* dc) { theMeshInstanceMgr.preFrame(dc); },
      [](eDrawContext* dc) { theMeshInstanceMgr.postFrame(dc); },
  });
}

eMeshInstanceMgr::eMeshInstanceMgr() {
  setName("theMeshInstanceMgr");
  if (this == &theMeshInstanceMgr) mkRef();
}
