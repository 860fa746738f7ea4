// eUIItemBase: the script gadget every HUD item derives from (counters,
// bars, timers, texts...). When it begins it gets a transform node, "the item
// root", in its player's UI group (or the common one), registers with
// theUIManager and prepares the small copies of power-ups that fly to it.
//
// Showing: an item slides in from its nearest screen edge (or
// hideDirectionProp), stays timeOnScreen frames (-1: for ever) and slides
// out again; each slide takes showTime frames.
//
//   hidden (0) -show-> sliding in (2) -timer-> shown (1) -timer or hide->
//   sliding out (3) -timer-> hidden
//
// show while sliding out and hide while sliding in turn round keeping the
// frames left (the position then jumps to the new phase's formula).
// permanentlyVisible items jump between hidden and shown. The manager drives
// the slides (updateItemPos, once per scene update); the gadget's update runs
// the pulse (grow to maxGrowScl in numFramesGrow frames, back in
// numFramesShrink) after a flying copy arrives, and sends its actor
// "powerupType0Finished" / "powerupType1Finished" each time the count of that
// slot returns to 0.
//
// Subclasses put their meshes and texts under getItemRoot() in their begin
// (after this one's) and show counts in updateCount.
//
//   class eUIHearts : public eUIItemBase {
//     void updateCount(float count, float max, int type) override {
//       eUIItemBase::updateCount(count, max, type);   // slides in
//       bar->setValue(100 * count / max);
//     }
//   };
#pragma once
#include "engine/scene/eTransform.h"
#include "foundation/eArray.h"
#include "foundation/eRef.h"
#include "foundation/ePoint.h"
#include "foundation/natives/Cell.h"
#include "foundation/natives/Gadget.h"

class Actor;
class eMaterial;
class eModifier;
class eTriMesh;

// A flying copy of a power-up: from start (2D frame) to the item's place.
class eOnScreenPowerup : public eRefCounter {
 public:
  ePoint3 start{0.0f, 0.0f, 0.0f};
  float startScale = 0.1f;
  eRef<Actor> actor;  // the copy; null for dummy entries
  bool active = false;
  int frame = 0;
};

class eUIItemBase : public Gadget {
 public:
  E_CLASS(eUIItemBase)
  E_HANDLER()

  enum { HIDE_LEFT = 0, HIDE_RIGHT = 1, HIDE_TOP = 2, HIDE_BOTTOM = 3 };
  enum { kHidden = 0, kShown = 1, kSlidingIn = 2, kSlidingOut = 3 };
  static constexpr float kForEver = 3.37e38f;

  eUIItemBase();
  ~eUIItemBase() override;

  void begin(Actor* actor, State* state) override;
  // Unregisters the item; copies and node released.
  void end(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void restart() override;

  // The base slides the item in.
  virtual void updateCount(float count, float max, int type);
  virtual void show();
  virtual void hide();
  virtual void forceHide();
  // The flying copies, then the slide, by step frames.
  virtual void updateItemPos(float step);
  virtual eTransform* getItemRoot() { return node; }
  // A copy flies from the world position of srp to the item.
  virtual void showOnScreenPowerUp(eSRP srp, int type);
  virtual void showOnScreenPowerUp();

  int getType(int n) const { return n == 0 ? powerupType0 : powerupType1; }
  void setScl(float s);
  void setAlpha(float a);
  Cell* setScreenPosT(Cell* top);
  // p with x or y moved off screen through the edge of hideDirection.
  ePoint3 getHiddenPos(ePoint3 p) const;
  // The nearest edge of screenPos on the ORTHO_W x ORTHO_H frame; ties go
  // to the later of left, right, bottom, top.
  int nearestEdge() const;
  // A quad of frontPaneSize textured with frontPaneFileName under the node
  // (none for an empty name).
  void attachFrontPane();
  // Hidden, or ended (its node released).
  bool isHidden() const { return showPhase == kHidden || !node; }
  // A HUD mesh: no broadphase box, the name, bounds dirty, visible and
  // enabled, the modifier, vertex alpha, a two-sided material set last.
  static void setupTriMeshFlags(eTriMesh* mesh, eMaterial* material, bool vertexAlpha, eModifier* modifier,
                                const eString& name);

  eArray<eRef<eOnScreenPowerup>> onScreen[2];
  int maxNumOnScreenPowerups = 0;
  eString onScreenPowerUpName0, onScreenPowerUpName1;
  bool dummyPowerUp = false;
  float maxGrowScl = 2.0f;
  int numFramesGrow = 3;
  int numFramesShrink = 10;
  int framesToFly = 40;
  float powerupRadius = 150.0f;
  bool growing = false, shrinking = false;
  int growFramesLeft = 0, shrinkFramesLeft = 0;
  float growStep = 0.0f, shrinkStep = 0.0f;
  ePoint3 screenPos{100.0f, 100.0f, 0.0f};
  int powerupType0 = -1, powerupType1 = -1;
  bool permanentlyVisible = false;
  float timeOnScreen = 120.0f;
  int hideDirectionProp = -1;
  float showTime = 20.0f;
  bool positionTuning = false;
  eRef<eTransform> node;
  int showPhase = kHidden;
  float showTimer = 0.0f;
  int hideDirection = HIDE_TOP;
  float scale = 1.0f;
  bool showOnDemand = true;
  bool useCommonGroup = false;
  eRef<eNode> frontPane;
  eString frontPaneFileName;
  ePoint2 frontPaneSize{128.0f, 128.0f};
  bool typeWasZero[2] = {false, false};
  bool registered = false;  // since begin; the destructor leaves the registry

 protected:
  // The node at screenPos x (1 - w) + the hidden position x w.
  void placeBetween(float w);
  void flyCopies();
  void pulse();
};

// The folder of HUD pictures.
inline constexpr const char* kHudPictures = "menu\\UserInterface\\";

extern u32 eUIItemBase_ClassID;
