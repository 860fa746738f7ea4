#include "fx/eMeshInstanceMgr.h"

E_REGISTER(eMeshInstanceMgr, Gadget, 0x7082214);

eMeshInstanceMgr theMeshInstanceMgr;

eMeshInstanceMgr::eMeshInstanceMgr() {
  setName("theMeshInstanceMgr");
  if (this == &theMeshInstanceMgr) mkRef();
}
