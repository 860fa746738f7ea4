// The flake fields: eSnow with other parameters, sway, colours, sizes and
// default materials. eForrestFlakes drift through a forest, eBubbleFlakes
// rise (negative acceleration from zero speed, lifted by heightOffset −1),
// ePlanktonFlakes float, eLavaFlakes spark over lava. Their record, script
// interface, placement and drawing are eSnow's; none has its own clone, so a
// copy of any of them is a plain eSnow.
//
// With a groupSize that is not a multiple of 4 only part of the records is
// ever drawn: forest and bubbles (groups of 10) and plankton (groups of 5)
// show 80 of their 100 records; the lava field shows all 400.
#pragma once
#include "fx/ambient/eSnow.h"

class eForrestFlakes : public eSnow {
 public:
  E_CLASS(eForrestFlakes)
  eForrestFlakes();
  void ofsFunction(ePoint3& out, float time, int group) override;
  // eSnow's, then per slot one draw for the red.
  void create(bool b) override;
  void setUpMaterial() override;
};

class eBubbleFlakes : public eForrestFlakes {
 public:
  E_CLASS(eBubbleFlakes)
  eBubbleFlakes();
  void ofsFunction(ePoint3& out, float time, int group) override;
  void create(bool b) override;
  void setUpMaterial() override;
};

class ePlanktonFlakes : public eForrestFlakes {
 public:
  E_CLASS(ePlanktonFlakes)
  ePlanktonFlakes();
  void ofsFunction(ePoint3& out, float time, int group) override;
  // The forest's, then three draws per slot; the material's alpha test off.
  void create(bool b) override;
  void setUpMaterial() override;
};

class eLavaFlakes : public eSnow {
 public:
  E_CLASS(eLavaFlakes)
  eLavaFlakes();
  void create(bool b) override;
  void setUpMaterial() override;
};

extern u32 eForrestFlakes_ClassID, eBubbleFlakes_ClassID, ePlanktonFlakes_ClassID, eLavaFlakes_ClassID;
