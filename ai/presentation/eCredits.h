// eCredits: the end credits. The actor's script adds the lines (language
// tags, normal or big), then "start" fades in a translucent blue-black
// backdrop over the whole 2D frame and scrolls the lines up from below its
// bottom edge to above its top: one new line every 26 frames at one frame
// per update, 1.5 units a frame, so a line is on screen for 367 frames and
// the 15 reusable line objects just suffice. When every line has left the
// screen the actor hears "finished".
//
//   gadget eCredits credits;
//   send(credits, "addBigText", "credits_title");
//   send(credits, "addText", "credits_code");
//   send(credits, "addText", "");            // an empty tag: a blank line
//   send(credits, "start");
//   event finished { ... }
//
// Every added line is shown, the last included; "start" with no line sends
// "finished" on its first update. A text of more than 59 characters is
// fatal when its line comes up ("Credits text too long !"); one trailing
// blank is dropped before the line is centred on x = 305. A second "start"
// without a restart issues nothing and sends "finished" on the next update.
// Restart empties the lines, so the script adds them again.
//
// createRectangle, the flat coloured rectangle of the 2D frame, is shared
// with the yes/no question, as is the plain white blended material.
#pragma once
#include "engine/render/eMaterial.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eArray.h"
#include "foundation/ePoint.h"
#include "foundation/eStringW.h"
#include "foundation/natives/Gadget.h"

class eEnvironment;
class eTextField;

// A rectangle "eAskYesNoBackground" spanning +-halfWidth by +-halfHeight in
// the 2D frame's plane, without parent or broadphase box, every vertex of
// colour x 255 (truncated) as red, green, blue and alpha.
egeo::Plane* createRectangle(eMaterial* material, const ePoint4& colour, float halfWidth, float halfHeight);
// A two-sided blended material of one white texel (an 8 x 8 checkerboard of
// 8 x 8 cells), under the vertex colours of a rectangle.
eMaterial* createWhiteMaterial();

// One scrolling line: a text field under its own transform.
class eCreditsText : public eRefCounter {
 public:
  static constexpr int kLetters = 60;  // the field's room; texts of up to 59 fit
  static constexpr float kStartY = 500.0f;
  static constexpr float kWidth = 520.0f;

  explicit eCreditsText(eGroup* parent);
  ~eCreditsText() override;
  // Puts the text on the line at the bottom, centred and shrunk to kWidth.
  void addNew(const eStringW& text, float scale);
  // Off screen: empty and inactive.
  void clear();

  eRef<eTransform> transform;
  bool active = false;
  eRef<eTextField> textField;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  eStringW text;
  float scale = 0.5f;
};

class eCredits : public Gadget {
 public:
  E_CLASS(eCredits)
  E_HANDLER()

  static constexpr int kLines = 15;
  static constexpr float kSpawnFrames = 25.0f;  // a line when the timer exceeds it
  static constexpr float kSpeed = 1.5f;         // units a frame, upward
  static constexpr float kGoneY = -50.0f;
  static constexpr float kBackdropAlpha = 0.25f;
  static constexpr float kBackdropFade = 0.005f;  // alpha a frame
  static constexpr float kDone = -100000.0f;      // the timer once every line is out

  ~eCredits() override;
  void begin(Actor* actor, State* state) override;
  void update(eAnimate* animate) override;
  void restart() override;

  void start();
  void addText(const eString& tag, float scale);
  // One update of `step` frames (update's body).
  void advance(float step);

  eRef<eTransform> transform;
  eRef<eMaterial> material;
  eRef<egeo::Plane> background;
  eEnvironment* environment = nullptr;
  eArray<eRef<eCreditsText>> lines;
  eArray<eStringW> texts;
  eArray<float> scales;
  int nextText = 0;
  bool started = false;
  float spawnTimer = 0.0f;
  float backgroundAlpha = 0.0f;
};

extern u32 eCredits_ClassID;
