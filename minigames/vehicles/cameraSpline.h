// The vehicle cameras' spline: the current scene's spline node of that name,
// which may hold exactly one subspline. A missing one is the camera's fatal
// error when it is required, else null.
#pragma once

class eBezierSplineNode;
class Gadget;

eBezierSplineNode* findCameraSpline(Gadget* camera, const char* name, bool required);
// The current scene's spline node of that name, any number of subsplines; a
// missing one is the gadget's fatal error in the cameras' words.
eBezierSplineNode* findRequiredSpline(Gadget* gadget, const char* name);
