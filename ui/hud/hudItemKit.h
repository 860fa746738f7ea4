// Small helpers the HUD items share: picture paths under the HUD folder,
// untextured blended materials for their bar meshes, and the particle
// effects they clone from object archives.
#pragma once
#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/createMesh.h"
#include "foundation/eString.h"
#include "ui/hud/eUIItemBase.h"

class eParticleEmiter;
class eTransform;

namespace hudItemKit {

// "menu\UserInterface\" + name.
inline eString picture(const eString& name) { return eString(kHudPictures) + name; }
// A quad w x h of the HUD picture, centred; null for an empty name.
eTriMesh* quad(const eString& name, float w, float h);
// A mesh of the modifier's geo set with a new untextured blended material,
// set up as a HUD mesh (no vertex alpha) and named so.
eTriMesh* barMesh(eGeoSet* geoSet, eModifier* modifier, const char* name);
// The particle emitter of the object archive `name`; null for an empty name,
// and (with a warning of the gadget) when the archive holds none.
eRef<eParticleEmiter> cloneEffect(Gadget* g, const eString& name);

}  // namespace hudItemKit
