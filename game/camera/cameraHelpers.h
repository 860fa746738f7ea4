// Camera-family helpers used outside the cameras.
//
// getSplineFromMsg marks the spline node a message carries so that it is
// always drawn, in a colour chosen by index (0 red, 1 green, 2 blue, any
// other yellow), and returns it:
//
//   eNode* path = getSplineFromMsg(msg, 1, true);   // green; never culled
//
// The node and each of its parents up to (not including) the first lighting
// environment or scene get a static bounding sphere of radius 1000000 around
// their origin, so view culling never drops them. A message that carries no
// node gives null and changes nothing. The third argument is not used.
#pragma once

class eMsg;
class eNode;

eNode* getSplineFromMsg(eMsg* msg, int index, bool unused);
