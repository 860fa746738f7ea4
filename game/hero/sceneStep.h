// The current scene's update step in frames of 1/30 s (0 without a scene):
// the time step of the hero's gadgets.
#pragma once
#include "engine/scene/eScene.h"

inline float sceneStep() {
  eScene* scene = eScene::current();
  return scene ? scene->getPlayer().delta : 0.0f;
}
