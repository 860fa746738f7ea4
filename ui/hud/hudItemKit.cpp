#include "ui/hud/hudItemKit.h"

#include "engine/scene/content/eProxy.h"
#include "foundation/eFactory.h"
#include "fx/particles/eParticleEmiter.h"

namespace hudItemKit {

eTriMesh* quad(const eString& name, float w, float h) {
  return name.isEmpty() ? nullptr : createMeshWH(*picture(name), w, h);
}

eTriMesh* barMesh(eGeoSet* geoSet, eModifier* modifier, const char* name) {
  eMaterial* m = new eMaterial(static_cast<eTexture*>(nullptr));  // no material state: unlit
  m->setTranspMode(eMaterial::TM_BLEND);
  eTriMesh* mesh = new eTriMesh;
  mesh->setGeoSet(geoSet);
  eUIItemBase::setupTriMeshFlags(mesh, m, false, modifier, eString(name));
  return mesh;
}

eRef<eParticleEmiter> cloneEffect(Gadget* g, const eString& name) {
  if (name.isEmpty()) return nullptr;
  eRef<eRefCounter> o = theFactory.clone(name, loadArchive);
  if (o && o->instanceOf(&eParticleEmiter::_TypeInfo)) return static_cast<eParticleEmiter*>(o.get());
  g->warn("'%s' holds no particle emitter; the item runs without it.", *name);
  return nullptr;
}

}  // namespace hudItemKit
