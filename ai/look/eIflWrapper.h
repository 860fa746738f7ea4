// eIflWrapper: plays an image list (an ".ifl" file of pictures, one material
// per frame) on a triangle mesh: animated screens, flickering signs, water.
// begin finds the first mesh whose name starts with nameBegining (ignoring
// case) in the actor's subtree (useLocalSearch) or the whole current scene,
// reads the list named by the bitmap of its material's first map, and each
// update puts on the mesh the frame floor(t) mod n, t being the gadget's own
// clock (useLocalTime; restartTime sets it to 0) or the scene clock.
//
//   state shown { eIflWrapper screen { nameBegining = "tvScreen"; } }
//
// No matching mesh, or a mesh whose material has no map, stops the game.
// getCurrentFrame always answers the frame of the gadget's own clock.
#pragma once
#include "engine/render/eIfl.h"
#include "foundation/natives/Gadget.h"

class eTriMesh;

class eIflWrapper : public Gadget {
 public:
  E_CLASS(eIflWrapper)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override { restartTime(); }

  void restartTime() { localTime = 0.0f; }
  int getLength() { return ifl.frames.length(); }
  int getCurrentFrame();
  // One step: dt frames of the own clock, or the scene's time.
  void advance(float dt, float sceneTime);

  eIfl ifl;
  eString nameBegining{"<unspecified .nameBegining>"};
  eTriMesh* mesh = nullptr;  // the scene holds it
  bool useLocalSearch = true;
  bool useLocalTime = true;
  float localTime = 0.0f;
};

extern u32 eIflWrapper_ClassID;
