// Floating score points: when a player scores, the number rises from the
// scoring object on a speech-bubble picture, floats up and fades out.
//
// theGamePointsManager (the one eGamePointsManager, a global gadget of the
// static pool) keeps a fixed pool of kPoints eGamePoint records under the
// scene's group "PointsGroup", built at begin and freed at end; showing a
// point allocates nothing, and a request while every point flies is dropped.
// After each scene update (a post-update callback) every flying point moves
// from its start toward start + rise over its lifetime, fully opaque for the
// first three quarters and fading out over the last quarter; it ends once its
// age would pass the lifetime.
//
// One point's nodes:
//   "PointsGroup" -> billboard -> xform -> { bubble mesh, textXform -> textField }
//
// A scene that already holds a node "PointsGroup" at begin is adopted as it
// is: no points are built and showing does nothing. A lifetime of 0 or less
// shows nothing (there would be no time to fly over).
//
//   theGamePointsManager.showPointsPt3f(ePoint3(0, 500, 0), -5, 30.0f, 1.0f);  // reddish "-5"
//   theGamePointsManager.rotateBillboard(true);  // later points face the camera, rise 1256 along its up
#pragma once
#include "engine/render/eMaterial.h"
#include "engine/scene/eScene.h"
#include "foundation/eArray.h"
#include "foundation/ePoint.h"
#include "foundation/eRef.h"
#include "foundation/natives/Gadget.h"

class eBillboard;
class eGroup;
class eNode;
class eTextField;
class eTransform;
class eTriMesh;
union Cell;

// One floating point: its nodes and its flight.
struct eGamePoint {
  // The nodes under parent, with its own copy of the bubble material.
  void create(eGroup* parent, eMaterial* material);
  // The flight at t (0..1 of the lifetime): position and opacity.
  void place(float t);
  // Inactive, hidden, age 0.
  void stop();
  void setAlpha(float alpha);

  eRef<eTriMesh> mesh;
  eRef<eTransform> xform;
  eRef<eTransform> textXform;
  eRef<eBillboard> billboard;
  eRef<eTextField> textField;
  bool active = false;
  float age = 0.0f;
  float lifetime = 0.0f;
  ePoint3 start{0, 0, 0};
  ePoint3 end{0, 0, 0};
  ePoint3 rise{0, 0, 256};
};

class eGamePointsManager : public Gadget, public ePostUpdateCallback {
 public:
  E_CLASS(eGamePointsManager)
  E_HANDLER()
  static constexpr int kPoints = 20;
  static constexpr const char* kGroupName = "PointsGroup";
  static constexpr const char* kBubble = "menu\\UserInterface\\shapeRecognition\\dymek.tga";
  static constexpr const char* kBubbleArchive = "menu\\UserInterface\\shapeRecognition\\dymek.ebt";
  static constexpr float kRise = 256.0f;
  static constexpr float kCameraRise = 1256.0f;

  eGamePointsManager();
  ~eGamePointsManager() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;
  void postUpdate() override;

  // true: the points face the camera fully and later ones rise along the
  // current observer's up vector (the application's camera) by 1256; false:
  // they turn about z and rise 256 up. Points in flight keep their course.
  void rotateBillboard(bool faceCamera);
  // The first idle point flies from `from` showing `points`; nothing when all
  // fly, when there are no points or when lifetime <= 0.
  void showPoints(const ePoint3& from, int points, float lifetime, float scale);
  // The script's stack forms: (node, int, float, float) and (pt3f, int, float, float).
  Cell* showPointsT(Cell* top);
  Cell* showPointsPt3fT(Cell* top);

  eArray<eGamePoint*> points;  // owned
  eRef<eNode> group;
  eRef<eMaterial> material;

 private:
  void freePoints();
  eScene* scene = nullptr;  // the scene whose post-update callbacks hold us
};

extern u32 eGamePointsManager_ClassID;
extern eGamePointsManager theGamePointsManager;
