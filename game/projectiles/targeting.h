// Targeting helpers that aiming code, the HUD and scripts share.
//
// convert3DPointInto2DScreenSpace projects a world point through the current
// draw context's view (the matrix stack's base) and the scene projection
// (_ProjectionMatrix) onto the virtual 2D frame (ORTHO_W x ORTHO_H, y down):
// p becomes (ORTHO_W u, ORTHO_H v, 0), u and v being fractions of the screen
// from its left and top edges, and the answer is |u| <= margin and
// |v| <= margin. Points nearer than w = 100 are drawn towards the centre
// line: with w clamped to 1 .. 100 the screen position blends from
// (x / 100, -1) at w <= 1 to the true projection (x / w, y / w) at w >= 100;
// the divisor is never below 1. Without a draw context p stays and the answer
// is false.
//
//   ePoint3 p = actor->getWorldSRP().position;
//   if (convert3DPointInto2DScreenSpace(p, 0.95f)) drawMarker(p.x, p.y);
//
// calculateTargetCost rates aiming at a point from an actor: smaller is
// better, 0 or more; a negative answer rejects the point: -1 no camera,
// -2 beyond maxDistance (from the head, 128 above the actor), -3 outside the
// yaw limit (60 degrees from the camera's view, 40 from the actor's facing),
// -4 steeper than 30 degrees (checked beyond 180 units only). The cost is the
// yaw difference in degrees, plus twice the pitch beyond 180 units, plus a
// tenth of the distance.
//
//   float cost = calculateTargetCost(hero, aim, true, 2000.0f);
//   if (cost >= 0 && cost < best) ...
//
// isActorPair knows the kinds of actors that never aim at each other;
// getObserverFromActor finds the camera of the actor's player.
#pragma once
#include "foundation/ePoint.h"

class Actor;
class eObserver;

bool convert3DPointInto2DScreenSpace(ePoint3& p, float margin);
float calculateTargetCost(Actor* actor, ePoint3 point, bool useCamera, float maxDistance);
// Symmetric: Mirto and Valdrin, Pimbrax and Brundo, MorrenLarge and MorrenSmall.
bool isActorPair(Actor* a, Actor* b);
// The observer of the actor's player (through the network's avatar mapping in
// a network game); null for an actor that is no player.
eObserver* getObserverFromActor(Actor* actor);
