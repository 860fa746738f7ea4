#include "fx/eMeshInstanceMgr.h"

#include "app/eMPGame.h"

E_REGISTER(eMeshInstanceMgr, Gadget, 0x7082214);

eMeshInstanceMgr theMeshInstanceMgr;

namespace {

[[maybe_unused]] const bool linked = [] {
  theMeshInstanceLink = {
      &theMeshInstanceMgr,
      [](eDrawContext* dc) { theMeshInstanceMgr.preFrame(dc); },
      [](eDrawContext* dc) { theMeshInstanceMgr.postFrame(dc); },
  };
  return true;
}();

}  // namespace

eMeshInstanceMgr::eMeshInstanceMgr() {
  setName("theMeshInstanceMgr");
  if (this == &theMeshInstanceMgr) mkRef();
}
