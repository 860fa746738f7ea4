// levelGeometry: level solids built in code as triangle lists, and the
// shapes of the test bays that both the disc's test level and the kit level
// of the movement tests are made of.
//
// Z is up. A bay is kBaySize square around its centre (x and y from -kHalf
// to kHalf); every shape is given in bay coordinates:
//
//   floor()        the bay's floor at z = 0, facing up
//   ramp(deg)      a ramp rising along +x from x = -150 to a plateau at
//                  z = 100 (y from -150 to 150) that runs to x = kHalf; on
//                  the plateau a wall x 250..kHalf up to z = 300
//   step()         a step 40 high over x 0..kHalf (its face at x = 0)
//   corner()       walls 200 high whose faces x = 200 (facing -x) and
//                  y = 200 (facing -y) meet in a right angle at (200, 200)
//   ledgeBlock()   a block x -kHalf..0 with its top (the ledge) at z = 200;
//                  ledgeFloor() the floor below its lip over x 0..kHalf and
//                  ledgeLip() the lip's two ends
//   lowCeiling()   a corridor along x from x = -100: ceiling underside at
//                  z = 100 over y -140..140, side walls with faces y = +-100
//   platformBlock() a 200 x 200 block 20 high standing on its origin
//
//   Tris t = levelGeometry::floor();
//   levelGeometry::append(t, levelGeometry::ramp(30));
//   for (const Tri& tri : t) ...   // corners in order, facing out
#pragma once
#include <vector>

#include "foundation/ePoint.h"
#include "sdk/types.h"

class eGeoEdge;
class eGroup;
class eProxy;

namespace levelGeometry {

struct Tri {
  ePoint3 a, b, c;
};
using Tris = std::vector<Tri>;

constexpr float kBaySize = 600.0f;
constexpr float kHalf = 300.0f;

// A convex polygon (corners in order) as a fan of triangles whose normal
// points away from `inside`.
Tris face(const std::vector<ePoint3>& corners, const ePoint3& inside);
// The closed convex solid swept by the convex polygon `base` along `offset`:
// both caps and the sides, facing out.
Tris extrude(const std::vector<ePoint3>& base, const ePoint3& offset);
Tris box(const ePoint3& min, const ePoint3& max);
// A horizontal rectangle at height z facing up (down with facingDown).
Tris flat(float x0, float y0, float x1, float y1, float z, bool facingDown = false);
void append(Tris& to, const Tris& more);
// The corners of the triangles, three a triangle.
std::vector<ePoint3> corners(const Tris& tris);
// A colliding edge node: consecutive point pairs are edges.
eGeoEdge* edges(const std::vector<ePoint3>& points);
// A proxy of the category (eProxy::kHero, kObject ...) for the target
// script, named and placed at `at` under parent.
eProxy* proxy(eGroup* parent, const char* name, s32 category, const char* target, const ePoint3& at);

// ---- The bay shapes ----
Tris floor();
Tris ramp(float degrees);
Tris step();
Tris corner();
Tris ledgeBlock();
Tris ledgeFloor();
std::vector<ePoint3> ledgeLip();
Tris lowCeiling();
Tris platformBlock();

}  // namespace levelGeometry
