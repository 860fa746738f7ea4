// The shape-pair tests of the collision queries. Each decides whether two
// shapes overlap, announces a contact through the action's hit and returns
// the answer. Z is up.
//
// Two cylinder forms exist side by side:
// - upright (the query cylinder, the cylinder gadgets): radius r, height h and
//   centre p; it spans p.z - h/2 .. p.z + h/2;
// - oriented (eCylNode, the `ocylinder_` tests, traceCylinder): an eSRP; it
//   stands on the transform's origin along its local +z, from 0 to h, with
//   radius r, in the transform's local units.
#pragma once
#include "foundation/ePlane.h"
#include "foundation/eSRP.h"

class eCylNode;
class eGeometry;
class eIsectAction;
class eTriMesh;

// The three corners of triangle entry t (kOddTri honoured) in the mesh's
// current positions, mapped by m.
void triangleCorners(const eTriMesh* mesh, int t, const eMatrix4& m, ePoint3 out[3]);

// Divides v by its length when that is at least 1e-8.
bool ePoint3_unify(ePoint3& v);
// The plane through a, b, c with a unit normal. Collinear points: false, with
// the unnormalised normal and d = 0.
bool ePlane_create(ePlane& plane, const ePoint3& a, const ePoint3& b, const ePoint3& c);

bool sphere_sphere(eIsectAction& a, const float& r1, const ePoint3& c1, const float& r2, const ePoint3& c2);
// Upright cylinder against a sphere.
bool cylinder_sphere(eIsectAction& a, const float& r, const float& h, const ePoint3& p, const float& rs,
                     const ePoint3& cs);
// Two upright cylinders.
bool cylinder_cylinder(eIsectAction& a, const float& r1, const float& h1, const ePoint3& p1, const float& r2,
                       const float& h2, const ePoint3& p2);
// Oriented cylinder against a sphere; the contact is the sphere's centre in
// the cylinder's space.
bool ocylinder_sphere(eIsectAction& a, const eSRP& t, float r, float h, const ePoint3& cs, float rs);
// Two oriented cylinders. Nearly parallel axes (|cos| > 0.999) are tested as
// upright cylinders; otherwise the line of b's surface that faces a is traced
// against a.
bool ocylinder_ocylinder(eIsectAction& a, const eSRP& ta, float ra, float ha, const eSRP& tb, float rb, float hb,
                         eCylNode* node);
// The segment from .. to (world) against an oriented cylinder; contacts are
// reported in t's local space. True when a hit returned non-zero.
bool traceCylinder(eIsectAction& a, const ePoint3& from, const ePoint3& to, const eSRP& t, float r, float h,
                   eCylNode* node);

// The segment s .. e against the cylinder standing on the origin (r, h) in
// that cylinder's own space: side crossings (farther root first), then the
// top and bottom caps. Returns the first non-zero hit result.
int traceCylinderLocal(eIsectAction& a, const ePoint3& s, const ePoint3& e, float r, float h, eGeometry* node);
// The segment s .. e against the sphere of radius r around the origin.
int traceSphereLocal(eIsectAction& a, const ePoint3& s, const ePoint3& e, float r, eGeometry* node);
