// Text-writer gadgets: small script gadgets that write one or two lines of
// text straight into the level's 2D group "OrthoNode", without the HUD
// manager and without sliding.
//
//   eTextWriterFields2  the base: two text fields ("<name>_textField0" and
//                       "...1", inserted first under "OrthoNode") and an
//                       optional hidden icon; the layout properties
//   eTimerGadget        a stopwatch ("startTiming" .. "stopTiming") or a
//                       countdown of initialTimeSec plus "increment"s that
//                       sends "limitHit" when spent; a "best: " line
//   eScreenCounter      counts "inc" messages; the record line is kept in the
//                       persistent float floatID of theGame (-1: none) and
//                       written back when the gadget ends
//   eShowPosition       only creates its (empty) lines
//
// Times are scene animation frames (30 a second), shown as "mm:ss:hh".
//
//   eTimerGadget::getTimeString(3725.5f)   // "02:04:18"
#pragma once
#include "engine/scene/eTransform.h"
#include "foundation/eRef.h"
#include "foundation/eStringW.h"
#include "foundation/natives/Gadget.h"

class eGroup;
class eTextField;

class eTextWriterFields2 : public Gadget {
 public:
  E_CLASS(eTextWriterFields2)
  E_HANDLER()
  eTextWriterFields2();
  ~eTextWriterFields2() override;

  // Fatal without "OrthoNode" in the current scene.
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  // The icon under parent at (leftMargin - 35, topMargin + 11), not visible.
  eTransform* attachIcon(eGroup* parent);

  eRef<eTextField> textFields[2];
  float topMargin = 300.0f;
  float leftMargin = 50.0f;
  float textSize = 0.5f;
  float lineSpacing = 30.0f;
  bool useIcon = false;
  eRef<eTransform> iconRoot;
  eString iconTexName{"menu/interfejs3/celownik.tga"};

 protected:
  // The two lines of `letters` letters each, first under "OrthoNode".
  void makeLines(int letters);
  // Line i at (leftMargin, topMargin + i lineSpacing) with textSize, enabled
  // (and visible when asked).
  void showLine(int i, const char* text, bool visible);
  void setLineFlags(u32 flags, bool on);
  void setIconVisible(bool on);
  eGroup* ortho = nullptr;  // the scene holds it
};

class eTimerGadget : public eTextWriterFields2 {
 public:
  E_CLASS(eTimerGadget)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void update(eAnimate* player) override;
  void restart() override;
  void checkRecord();
  static eString getTimeString(float frames);

  float startTime = 0.0f;
  float shown = 0.0f;
  bool active = false;
  float time = 0.0f;
  float initialTimeSec = 0.0f;
  bool inverse = false;
  bool visible = false;
  bool allowRecord = false;
  bool recordBroken = false;
  bool hasBest = false;
  float best = 0.0f;
  eString bestText;
};

class eScreenCounter : public eTextWriterFields2 {
 public:
  E_CLASS(eScreenCounter)
  E_HANDLER()

  // Fatal for a floatID beyond theGame's persistent floats.
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void update(eAnimate* player) override;
  void restart() override;
  void checkRecord();
  void updateRecordString();

  int count = 0;
  int record = 0;
  int floatID = 1;
  bool recordBroken = false;
  bool hasRecord = false;
  bool visible = false;
  eStringW recordText;
};

class eShowPosition : public eTextWriterFields2 {
 public:
  E_CLASS(eShowPosition)
  void begin(Actor* actor, State* state) override;
  void update(eAnimate*) override {}

  float beginTime = 0.0f, lastTime = 0.0f;
};

extern u32 eTextWriterFields2_ClassID, eTimerGadget_ClassID, eScreenCounter_ClassID, eShowPosition_ClassID;
