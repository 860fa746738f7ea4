// Quad meshes for the interface, the HUD, mini-games and menus: a textured
// rectangle mesh named "icon" (one four-vertex strip, white opaque colours,
// no broadphase box), and the material builder over a named bitmap.
#pragma once
#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/eTriMesh.h"

// One quad w x h with its corner at origin (x, y, z used).
eGeoSet* createGeoSet(float w, float h, const ePoint4& origin, bool withColours);
// size x size, centred on the origin or with its corner there; blended,
// two-sided, clamped, without mipmaps.
eTriMesh* createMesh(const char* bitmapName, float size, bool centred);
// w x h centred on the origin.
eTriMesh* createMeshWH(const char* bitmapName, float w, float h);
eTriMesh* createMeshWH(eMaterial* material, float w, float h);
// Two-sided, the given transparency mode, clamped (wrap 0) or repeating, a
// white opaque material state; uploaded unless noUpload.
eMaterial* createMaterial(const char* bitmapName, eMaterial::TranspMode mode, eTexture::WrapMode wrap, bool noUpload);
