#include "minigames/vehicles/cameraSpline.h"

#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/natives/Gadget.h"

namespace {

eBezierSplineNode* findSpline(const char* name) {
  eScene* scene = eScene::current();
  return scene ? static_cast<eBezierSplineNode*>(
                     findNodeByNameAndType(scene, eString(name), &eBezierSplineNode::_TypeInfo))
               : nullptr;
}

}  // namespace

eBezierSplineNode* findRequiredSpline(Gadget* gadget, const char* name) {
  eBezierSplineNode* spline = findSpline(name);
  if (!spline) gadget->error("Potrzebny spline dla kamery '%s'.", name);
  return spline;
}

eBezierSplineNode* findCameraSpline(Gadget* camera, const char* name, bool required) {
  eBezierSplineNode* spline = required ? findRequiredSpline(camera, name) : findSpline(name);
  if (!spline) return nullptr;
  // The message is the level tools' own, in their single-byte code page.
  if (spline->splines.length() != 1)
    camera->error("'%s': Tylko jeden 'subspline' jest obs\xB3ugiwany. Znaleziono ich %i.", name,
                  static_cast<int>(spline->splines.length()));
  return spline;
}
