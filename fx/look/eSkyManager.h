// eSkyManager: the script gadget on a level's sky actor, whose subtree holds
// the sky's layers (dome, clouds, sun). At begin it
//   - warns when the actor's parent transform is not the identity (unless
//     ignoreNonIdentityXform);
//   - with altDepthFar > 0 puts the actor under an eDepthless group at the
//     front of the scene: skies with the same far plane share one group, a
//     flushXRefManager sky always gets its own (drawing its first external
//     reference itself); the actor is renamed masterLayer + its parent's
//     name ("1sky") and keeps the group's children in descending name order;
//     then every group below it is renamed after its first child when its
//     name starts with '#' and has its children sorted by descending name
//     (equal names keep their order), so "1near" draws after "2mid" and
//     "3far"; and every node of the sky is prepared (Setup): pass 2 moves to
//     pass 1, meshes get unbounded static bounds, every geometry draws in a
//     manual pass with a copy of its material, textures reloaded;
//   - otherwise moves the actor to the front of the scene;
//   - with inheritObserverPos (the default) takes the actor out of its
//     group's update and follows the camera after every scene update: the
//     actor stands at the observer, pushed `offset` along the view direction
//     (horizontally only, and at its own height, without allowZMovement).
//
//   actor sky { gadget eSkyManager { altDepthFar = 5000 } }
#pragma once
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eLinkTable.h"
#include "foundation/natives/Gadget.h"

class eDepthless;
class eNode;

// What the sky needs of the shell, set whole by it: reloading the textures of
// the materials below a node (the default leaves them as they are).
struct eSkyLink {
  void (*reloadTextures)(eNode* node) = [](eNode*) {};
};
const eSkyLink& skyLink();
void setSkyLink(const eSkyLink& link);
E_LINK_TABLE(eSkyLink, skyLink, setSkyLink, E_SLOT(reloadTextures));

class eSkyManager : public Gadget, public ePostUpdateCallback {
 public:
  E_CLASS(eSkyManager)
  E_HANDLER()

  // The preparation of every node of the sky.
  class Setup : public eTraverseAction {
   public:
    int action(eNode* node) override;
  };

  static constexpr float kUnbounded = 1000000000.0f;

  eSkyManager() = default;
  ~eSkyManager() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void postUpdate() override;

  // Descending byte order of the names: -strcmp(a, b).
  static int cmpNodeByName(const eNode* a, const eNode* b);
  // Every group strictly below g, deepest first: a '#' name with children
  // becomes its first child's name, then its children are sorted (stably).
  static void sortChildren(eGroup* g);
  // g's own children in cmpNodeByName order, equal names in their order.
  static void sortOwnChildren(eGroup* g);

  bool inheritObserverPos = true;
  bool registered = false;
  bool allowZMovement = true;
  bool ignoreNonIdentityXform = false;
  float altDepthFar = -1.0f;
  float offset = 0.0f;
  bool flushXRefManager = false;
  int masterLayer = 1;

 private:
  eDepthless* depthlessGroup(eScene* scene);
  void unregister();
  eScene* registeredScene = nullptr;  // where the callback was added
};

extern u32 eSkyManager_ClassID;
